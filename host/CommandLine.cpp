// Parsing tonahost's command line: "tonahost COMMAND PLUGIN [options]", options as "--name value" or
// "--name=value".
#include "host/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

namespace {

const char* const kGeneralHelp =
    "usage: tonahost COMMAND PLUGIN [options]\n"
    "Loads a plug-in library (Tamboro.Syn, Lumeth.so) and drives it through its TonalithSynthesizer export.\n"
    "\n"
    "commands:\n"
    "  render      render the plug-in's sound to a 16-bit PCM WAVE file\n"
    "  preview     draw the plug-in's pattern thumbnail into a PNG file\n"
    "  screenshot  show the plug-in's editor without a display and save its pixels as a PNG file\n"
    "  edit        show the plug-in's editor in a window, with live sound where there is an audio device\n"
    "\n"
    "'tonahost COMMAND --help' describes a command's options.\n";

// The ranges listed here repeat the bounds that OptionsOf gives NumberIn (tempo 1 to 999, rate
// 8000 to 192000, block 1 to 65536), so a change to either place needs the other.
const char* const kRenderHelp =
    "usage: tonahost render PLUGIN -o OUT.wav [--state FILE] [--save-state FILE] [--tempo BPM] [--seconds "
    "S]\n"
    "                       [--rate HZ] [--block N] [--verbose]\n"
    "Opens an instance, loads its state, starts it, renders block by block (both channels where the plug-in\n"
    "renders stereo), stops it, saves its state and closes it.\n"
    "  -o FILE            the WAVE file to write (16-bit PCM, stereo or mono as the plug-in renders)\n"
    "  --state FILE       a state file saved by tonahost for this plug-in, loaded after the open\n"
    "  --save-state FILE  where to save the instance's state after the render\n"
    "  --tempo BPM        song tempo, 1 to 999 (default 120)\n"
    "  --seconds S        length of the render (default 10)\n"
    "  --rate HZ          sample rate, 8000 to 192000 (default 44100)\n"
    "  --block N          frames per render request, 1 to 65536 (default 512)\n"
    "  --verbose          report every request and every notification of the plug-in on standard error\n"
    "A progress bar appears on standard error, when it is a terminal, once a render takes over a second.\n";

const char* const kPreviewHelp =
    "usage: tonahost preview PLUGIN -o OUT.png [--state FILE] [--width W] [--height H] [--tempo BPM]\n"
    "                        [--seconds S] [--rate HZ] [--verbose]\n"
    "Asks the plug-in to draw its pattern thumbnail into a picture of W x H pixels and writes it as PNG.\n"
    "  -o FILE       the PNG file to write\n"
    "  --state FILE  a state file saved by tonahost for this plug-in\n"
    "  --width W     1 to 4096 (default 256); --height H 1 to 4096 (default 64)\n"
    "  --tempo BPM   song tempo, 1 to 999 (default 120)\n"
    "  --seconds S   the song range shown, from 0 (default: four bars at the tempo)\n"
    "  --rate HZ     sample rate the range is counted in (default 44100)\n"
    "  --verbose     report every request and notification on standard error\n";

// Screenshot gets no --tempo, --rate or --seconds from OptionsOf, so those are reported as unknown
// options; the 0 to 4095 range repeats the check of the --pointer setter.
const char* const kScreenshotHelp =
    "usage: tonahost screenshot PLUGIN -o OUT.png [--state FILE] [--pointer X,Y] [--verbose]\n"
    "Shows the plug-in's editor without a display, lets it paint, and writes its pixels as PNG.\n"
    "  -o FILE        the PNG file to write\n"
    "  --state FILE   a state file saved by tonahost for this plug-in\n"
    "  --pointer X,Y  the mouse pointer rests at this point of the editor (pixels from its top-left\n"
    "                 corner, 0 to 4095 each) before the shot, so that a tool-tip there shows\n"
    "  --verbose      report every request and notification on standard error\n";

// For edit, --seconds keeps the default of 10 only on paper: ParseCommandLine sets it to 0 unless
// the option was given.
const char* const kEditHelp =
    "usage: tonahost edit PLUGIN [--state FILE] [--save-state FILE] [--tempo BPM] [--rate HZ] [--block N]\n"
    "                     [--seconds S] [-o OUT.png] [--verbose]\n"
    "Shows the plug-in's editor in a window: mouse, keys, focus and dropped files reach the plug-in, and\n"
    "its sound plays through the audio device while it asks the host to play. Close the window to end.\n"
    "  --state FILE       a state file saved by tonahost for this plug-in\n"
    "  --save-state FILE  where to save the instance's state when the window closes\n"
    "  --tempo BPM        song tempo, 1 to 999 (default 120)\n"
    "  --rate HZ          sample rate asked of the audio device (default 44100)\n"
    "  --block N          frames per render request (default 512)\n"
    "  --seconds S        close by itself after S seconds (default: stay until closed)\n"
    "  -o FILE            write the window's last picture as PNG when it closes\n"
    "  --verbose          report every request and notification on standard error\n";

using Setter = std::function<std::optional<std::string>(std::string_view)>;

// One accepted option: the name compared with the text before any '=', whether it consumes a
// value, and the setter that checks and stores that value, answering a one-line error or nullopt.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
    Setter set;
};

// The whole text must parse: "12x" stops early and is refused, and for int "1e3" stops at 'e'. For
// floating types from_chars also accepts "inf" and "nan", which the finiteness check turns away.
template <typename Number> std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value))
            return std::nullopt;
    }
    return value;
}

// Both bounds are inclusive, and target is untouched on failure. The setter holds target by
// reference, so the HostOptions it names must outlive it. Example: "--tempo 0" answers "--tempo
// wants beats per minute from 1 to 999, not '0'".
template <typename Number> Setter NumberIn(Number& target, Number low, Number high, std::string what) {
    return [&target, low, high, what](std::string_view text) -> std::optional<std::string> {
        const auto value = ParseNumber<Number>(text);
        if (!value || *value < low || *value > high)
            return what + ", not '" + std::string(text) + "'";
        target = *value;
        return std::nullopt;
    };
}

// An empty value, as in "--state=", is refused. name is kept as a view, so it must outlive the
// setter; every caller passes a literal.
Setter Text(std::string& target, std::string_view name) {
    return [&target, name](std::string_view text) -> std::optional<std::string> {
        if (text.empty())
            return std::string(name) + " wants a file name";
        target = std::string(text);
        return std::nullopt;
    };
}

// Builds the option table for options.command, which must already be set. Every setter writes into
// options by reference, so the table must not outlive it. An option that is not added for the
// command is reported as unknown by ParseCommandLine.
std::vector<OptionSpec> OptionsOf(HostOptions& options) {
    std::vector<OptionSpec> specs = {
        {"-o", true, Text(options.output, "-o")},
        {"--state", true, Text(options.stateIn, "--state")},
        {"--verbose", false,
         [&options](std::string_view) -> std::optional<std::string> {
             options.verbose = true;
             return std::nullopt;
         }},
    };
    const HostCommand command = options.command;
    const auto add = [&specs](std::string_view name, Setter set) {
        specs.push_back({name, true, std::move(set)});
    };
    if (command != HostCommand::Screenshot) {
        add("--tempo", NumberIn(options.tempo, 1.0, 999.0, "--tempo wants beats per minute from 1 to 999"));
        add("--rate",
            NumberIn(options.rate, 8000, 192000, "--rate wants samples per second from 8000 to 192000"));
        // The wrapper marks secondsGiven before the value is checked; a bad value still ends the
        // parse with an error, so the flag only matters on success, where it lets edit tell an
        // explicit 10 from the default.
        Setter seconds =
            NumberIn(options.seconds, 0.0, 86400.0, "--seconds wants a number of seconds up to 86400");
        add("--seconds", [&options, seconds](std::string_view text) {
            options.secondsGiven = true;
            return seconds(text);
        });
    }
    if (command == HostCommand::Render || command == HostCommand::Edit) {
        add("--save-state", Text(options.stateOut, "--save-state"));
        add("--block", NumberIn(options.block, 1, 65536, "--block wants frames per request from 1 to 65536"));
    }
    if (command == HostCommand::Screenshot) {
        add("--pointer", [&options](std::string_view text) -> std::optional<std::string> {
            // Splits at the first comma: "10,20" gives (10, 20). "10" has no comma, so y stays
            // empty and the value is refused. "10,20,30" leaves ",30" after the 20, so ParseNumber
            // refuses it.
            const std::size_t comma = text.find(',');
            const auto x = ParseNumber<int>(text.substr(0, comma));
            const auto y =
                comma == std::string_view::npos ? std::nullopt : ParseNumber<int>(text.substr(comma + 1));
            if (!x || !y || *x < 0 || *x > 4095 || *y < 0 || *y > 4095)
                return "--pointer wants a point X,Y of the editor, each from 0 to 4095, not '" +
                       std::string(text) + "'";
            options.pointer = std::pair{*x, *y};
            return std::nullopt;
        });
    }
    if (command == HostCommand::Preview) {
        add("--width", NumberIn(options.width, 1, 4096, "--width wants pixels from 1 to 4096"));
        add("--height", NumberIn(options.height, 1, 4096, "--height wants pixels from 1 to 4096"));
    }
    return specs;
}

ParsedCommandLine Fail(std::string text) {
    ParsedCommandLine result;
    result.outcome = ParsedCommandLine::Outcome::Error;
    result.text = std::move(text);
    return result;
}

ParsedCommandLine Help(const char* text) {
    ParsedCommandLine result;
    result.outcome = ParsedCommandLine::Outcome::Help;
    result.text = text;
    return result;
}

} // namespace

// arguments[0] is the command; the program's own name is not among the arguments. The outcome
// stays Error until every argument has been consumed and the checks after the loop pass.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return Fail("no command given (try 'tonahost --help')");
    const std::string& name = arguments[0];
    if (name == "--help" || name == "-h" || name == "help")
        return Help(kGeneralHelp);

    ParsedCommandLine result;
    HostOptions& options = result.options;
    const char* help = nullptr;
    if (name == "render") {
        options.command = HostCommand::Render;
        help = kRenderHelp;
    } else if (name == "preview") {
        options.command = HostCommand::Preview;
        help = kPreviewHelp;
    } else if (name == "screenshot") {
        options.command = HostCommand::Screenshot;
        help = kScreenshotHelp;
    } else if (name == "edit") {
        options.command = HostCommand::Edit;
        help = kEditHelp;
    } else {
        return Fail("unknown command '" + name + "' (try 'tonahost --help')");
    }

    // Built only after the command is known, because the set of options depends on it.
    const std::vector<OptionSpec> specs = OptionsOf(options);
    const std::string seeHelp = " (see 'tonahost " + name + " --help')";
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help wins only over the arguments after it: in "render --bogus --help" the unknown
        // option fails first.
        if (argument == "--help" || argument == "-h")
            return Help(help);
        // Any argument not starting with '-', and a lone "-", is taken as the plug-in library, and
        // only one is allowed.
        if (argument.size() < 2 || argument[0] != '-') {
            if (!options.plugin.empty())
                return Fail("more than one plug-in given: '" + options.plugin + "' and '" + argument + "'");
            options.plugin = argument;
            continue;
        }
        // For "--tempo=90" the key is "--tempo" and the value "90"; without '=' the whole argument
        // is the key.
        const std::size_t equals = argument.find('=');
        const std::string_view key = std::string_view(argument).substr(0, equals);
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& candidate : specs)
            if (candidate.name == key)
                spec = &candidate;
        if (spec == nullptr)
            return Fail("unknown option '" + std::string(key) + "' for " + name + seeHelp);
        std::string value;
        // A flag given a value, such as "--verbose=1", is refused.
        if (!spec->takesValue) {
            if (equals != std::string::npos)
                return Fail(std::string(key) + " takes no value");
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is consumed as the value even when it begins with '-': "--state
            // --verbose" makes "--verbose" the state file.
            value = arguments[++i];
        } else {
            return Fail("missing value for " + std::string(key));
        }
        // The setter's message is returned as it stands, without the pointer to the command's
        // help.
        if (auto error = spec->set(value))
            return Fail(*error);
    }

    // These checks run after the loop, so the order of the arguments does not matter to them.
    if (options.plugin.empty())
        return Fail(name + " needs a plug-in library" + seeHelp);
    const bool needsOutput = options.command != HostCommand::Edit;
    if (needsOutput && options.output.empty())
        return Fail(name + " needs -o with the file to write" + seeHelp);
    // NumberIn admits 0 for every command, so a zero-length render is caught only here.
    if (options.command == HostCommand::Render && options.seconds <= 0.0)
        return Fail("--seconds: a render needs a length above 0");
    // Edit without --seconds runs until closed: the default 10 becomes 0.
    if (options.command == HostCommand::Edit && !options.secondsGiven)
        options.seconds = 0.0;
    result.outcome = ParsedCommandLine::Outcome::Run;
    return result;
}
