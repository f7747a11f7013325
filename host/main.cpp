// tonahost: a small music host that loads one plug-in library and drives it through its one export.
// "tonahost --help" lists the commands.
#include <cstdio>
#include <exception>

#include "host/Commands.h"

int main(int argc, char** argv) {
    try {
        // argv[0], the program name, is skipped, so the parser sees only the arguments.
        const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        switch (parsed.outcome) {
        case ParsedCommandLine::Outcome::Help:
            std::fputs(parsed.text.c_str(), stdout);
            return 0;
        case ParsedCommandLine::Outcome::Error:
            std::fprintf(stderr, "tonahost: %s\n", parsed.text.c_str());
            // A usage error leaves with its own exit code, distinct from a command that failed.
            return kExitUsage;
        case ParsedCommandLine::Outcome::Run:
            break;
        }
        switch (parsed.options.command) {
        case HostCommand::Render:
            return RunRender(parsed.options);
        case HostCommand::Preview:
            return RunPreview(parsed.options);
        case HostCommand::Screenshot:
            return RunScreenshot(parsed.options);
        case HostCommand::Edit:
            return RunEdit(parsed.options);
        }
    } catch (const std::exception& failure) {
        // An exception escaping a command is reported and becomes an exit code instead of
        // terminating the process.
        return ReportFailure(std::string("internal error: ") + failure.what());
    } catch (...) {
        return ReportFailure("internal error");
    }
    // Reached only if the command holds a value outside the four cases.
    return kExitFailure;
}
