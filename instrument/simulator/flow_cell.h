#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace quendra {

/// The flow system and the electrode as the simulated rig sees them: a carrier stream pushed by
/// the pump past the sample valve (valve 1) to the detector. While the sample valve is open,
/// sample enters the stream; the plug travels with the flow, spreads on its way, and shows at the
/// detector as a peak on a slowly drifting baseline. Flow is measured in "full-speed seconds"
/// (the volume the pump moves in one second at 100 %).
class FlowCell {
public:
    struct Parameters {
        double baseline = 0.010;        ///< volts
        double driftAmplitude = 0.002;  ///< volts
        double driftPeriod = 900.0;     ///< seconds
        double peakHeight = 0.060;      ///< volts of a plug long enough to reach full concentration
        double transportVolume = 5.0;   ///< full-speed seconds from the valve to the detector
        double dispersion = 0.6;        ///< spread (standard deviation) of a plug at the detector
        int sampleValve = 0;            ///< mask bit of the sample valve
        /// Concentration of the sample of each injection in turn, the last one repeating; empty:
        /// every injection carries the sample of concentration 1.
        std::vector<double> samples;
        /// The electrode's response to the concentration at the detector. Linear: peakHeight
        /// volts per unit of concentration. Nernstian: nernstSlope volts per decade of the
        /// concentration over the carrier's own (background) concentration.
        bool nernstian = false;
        double nernstSlope = 0.05916;  ///< volts per decade
        double background = 1e-6;      ///< carrier concentration, same unit as the samples (> 0)
    };

    /// Concentration of the sample of injection n (0-based).
    double sampleConcentration(std::size_t n) const;
    /// The model's true peak height, volts above the baseline, of a plug of `volume` full-speed
    /// seconds carrying `concentration` (the concentration at the detector peaks at the plug's
    /// middle, lowered by the spread).
    double peakHeightOf(double concentration, double volume) const;

    FlowCell();
    explicit FlowCell(const Parameters& parameters);

    /// Flow from time `t` on, as a signed fraction of full speed (negative: reverse).
    void setFlow(double t, double flow);
    /// Valve state from time `t` on (bit v-1 = valve v open).
    void setValves(double t, std::uint16_t mask);
    /// The electrode potential at time `t` without noise or imposed current, volts. Times must
    /// not go back.
    double potential(double t);

    /// Sample plugs still on their way or at the detector.
    std::size_t plugsInFlight() const { return plugs_.size(); }
    /// Injections made since the sample list began: the next one carries
    /// sampleConcentration(injections()).
    std::size_t injections() const { return injections_; }
    /// The next injection carries the first sample of the list again (a new run); plugs already
    /// in the stream go on.
    void restartSamples() { injections_ = 0; }

private:
    struct Plug {
        double begin;  ///< stream position of the plug's front
        double end;    ///< stream position of its tail
        double concentration;
    };

    void advance(double t);
    double concentration(double x, double begin, double end) const;
    double response(double concentration) const;

    Parameters p_;
    double time_ = 0.0;
    double position_ = 0.0;  ///< volume that has passed the valve so far
    double flow_ = 0.0;
    bool sampleOpen_ = false;
    double openedAt_ = 0.0;  ///< position when the sample valve opened
    std::deque<Plug> plugs_;
    std::size_t injections_ = 0;  ///< plugs that have entered the stream
};

}  // namespace quendra
