#include "instrument/simulator/flow_cell.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quendra {

namespace {
/// Plugs kept at most; older ones have long left the detector or will never reach it.
constexpr std::size_t kMaxPlugs = 64;
}  // namespace

FlowCell::FlowCell() : FlowCell(Parameters{}) {}

FlowCell::FlowCell(const Parameters& parameters) : p_(parameters) {}

void FlowCell::advance(double t) {
    if (t > time_) {
        position_ += flow_ * (t - time_);
        time_ = t;
    }
}

void FlowCell::setFlow(double t, double flow) {
    advance(t);
    flow_ = flow;
}

void FlowCell::setValves(double t, std::uint16_t mask) {
    advance(t);
    const bool open = (mask >> p_.sampleValve) & 1u;
    if (open == sampleOpen_) return;
    sampleOpen_ = open;
    if (open) {
        openedAt_ = position_;
        return;
    }
    // Only a stream that moved forward while the valve was open carries sample to the detector.
    if (position_ > openedAt_) {
        plugs_.push_back({openedAt_, position_, sampleConcentration(injections_++)});
        if (plugs_.size() > kMaxPlugs) plugs_.pop_front();
    }
}

double FlowCell::concentration(double x, double begin, double end) const {
    const double s = p_.dispersion * std::numbers::sqrt2;
    return 0.5 * (std::erf((x - begin) / s) - std::erf((x - end) / s));
}

double FlowCell::sampleConcentration(std::size_t n) const {
    if (p_.samples.empty()) return 1.0;
    return p_.samples[std::min(n, p_.samples.size() - 1)];
}

double FlowCell::response(double c) const {
    if (!p_.nernstian) return p_.peakHeight * c;
    return p_.nernstSlope * std::log10(1.0 + std::max(c, 0.0) / p_.background);
}

double FlowCell::peakHeightOf(double concentration, double volume) const {
    const double fraction = std::erf(volume / (2.0 * p_.dispersion * std::numbers::sqrt2));
    return response(concentration * std::min(fraction, 1.0));
}

double FlowCell::potential(double t) {
    advance(t);
    // The liquid at the detector now is what passed the valve one transport volume ago.
    const double x = position_ - p_.transportVolume;
    const double reach = 6.0 * p_.dispersion;
    while (!plugs_.empty() && x - plugs_.front().end > reach) plugs_.pop_front();

    // Where plugs overlap, the liquid is their mixture: fractions above 1 scale down.
    double fraction = 0.0;
    double sample = 0.0;
    const auto add = [&](double begin, double end, double c) {
        const double f = concentration(x, begin, end);
        fraction += f;
        sample += f * c;
    };
    for (const Plug& plug : plugs_)
        if (x > plug.begin - reach && x < plug.end + reach) add(plug.begin, plug.end, plug.concentration);
    if (sampleOpen_ && position_ > openedAt_) add(openedAt_, position_, sampleConcentration(injections_));
    if (fraction > 1.0) sample /= fraction;

    const double drift = p_.driftAmplitude * std::sin(2.0 * std::numbers::pi * time_ / p_.driftPeriod);
    return p_.baseline + drift + response(sample);
}

}  // namespace quendra
