// The oscillator's pulse widths move with slow sines of the sample counter. Deciding "phase > base + depth *
// sin(arg(n))" this way costs one std::sin per 64 samples instead of one per sample, with the same answers.
// Render path (host's thread): no allocation.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The three modulating sines, each with the argument expression the oscillator uses, kept exactly as written.
struct SawPulseSine {
    static constexpr double kBase = 0.4, kDepth = 0.3, kArgPerSample = 1.0 / 3000.0;
    static double Arg(std::int32_t n) { return n / 3000.0; }
};
struct SawAuxSine {
    static constexpr double kBase = 0.3, kDepth = 0.2, kArgPerSample = 1.0 / 2300.0;
    static double Arg(std::int32_t n) { return n / 2300.0; }
};
struct SquarePulseSine {
    static constexpr double kBase = 0.7, kDepth = 0.15, kArgPerSample = 0.001;
    static double Arg(std::int32_t n) { return 0.001 * n; }
};

template <class Sine> class SineThreshold {
  public:
    // The comparison exactly as the oscillator states it.
    static bool ExceededDirectly(double phase, std::int32_t n) {
        return phase > Sine::kBase + Sine::kDepth * std::sin(Sine::Arg(n));
    }

    // Same answer as ExceededDirectly. Within a run of kRun samples around a centre the threshold moves by at
    // most depth * (kRun / 2) * argPerSample (sin is 1-Lipschitz), plus a few rounding errors far below
    // kSlack; a phase outside that band is decided by the bound, one inside it by the direct comparison.
    bool Exceeded(double phase, std::int32_t n) {
        if (static_cast<std::uint64_t>(std::int64_t{n} - runStart_) >= runLength_)
            StartRun(n);
        if (phase > upper_)
            return true;
        if (phase < lower_)
            return false;
        return ExceededDirectly(phase, n);
    }

  private:
    static constexpr std::int64_t kRun = 64;
    static constexpr double kSlack = 1e-9;

    void StartRun(std::int32_t n) {
        runStart_ = n;
        runLength_ = kRun;
        if (std::int64_t{n} + kRun > std::numeric_limits<std::int32_t>::max()) {
            // The counter wraps inside this run, and with it the argument jumps: decide every sample
            // directly.
            upper_ = std::numeric_limits<double>::infinity();
            lower_ = -upper_;
            return;
        }
        const double centre = Sine::kBase + Sine::kDepth * std::sin(Sine::Arg(n + std::int32_t{kRun / 2}));
        const double radius = Sine::kDepth * (kRun / 2) * Sine::kArgPerSample + kSlack;
        upper_ = centre + radius;
        lower_ = centre - radius;
    }

    std::int64_t runStart_ = 0;
    std::uint64_t runLength_ = 0; // empty until the first comparison
    double upper_ = 0.0, lower_ = 0.0;
};
