#include "RecordCore/Planning/Plan.h"

#include <algorithm>
#include <cmath>

namespace vi {

double Plan::outputDuration() const {
    double total = 0;
    for (const SpeedSegment& segment : segments) total += segment.outputLength();
    return total;
}

double Plan::sourceTime(double output) const {
    // A fresh cursor is exactly the walk from the first segment.
    return SourceTimeCursor(*this).sourceTime(output);
}

double Plan::outputTime(double source) const {
    if (segments.empty()) return 0;
    double outputBefore = 0;
    for (const SpeedSegment& segment : segments) {
        if (source >= segment.end) {
            outputBefore += segment.outputLength();
            continue;
        }
        if (segment.reason == SpeedSegment::Reason::cut) return outputBefore;
        return outputBefore + std::max(0.0, source - segment.start) / segment.speed;
    }
    return outputBefore;
}

std::optional<SpeedSegment> Plan::segment(double source) const {
    if (segments.empty()) return std::nullopt;
    for (const SpeedSegment& segment : segments) {
        if (segment.reason != SpeedSegment::Reason::cut && segment.start <= source && source < segment.end) {
            return segment;
        }
    }
    return segments.back();
}

NRect Plan::view(double source) const {
    if (shots.empty()) return baseView();
    if (source < shots.front().start) return shots.front().view;
    for (std::size_t i = 1; i < shots.size(); ++i) {
        if (shots[i].start > source) return shots[i - 1].view;
    }
    return shots.back().view;
}

NRect Plan::baseView() const { return {0.5 - baseW * 0.5, 0.5 - baseH * 0.5, baseW, baseH}; }

double SourceTimeCursor::sourceTime(double output) {
    const std::vector<SpeedSegment>& segments = *segments_;
    if (segments.empty()) return 0;
    // Also restarts after a time that is not a number, which compares false with everything.
    if (!started_ || !(output >= lastOutput_)) {
        index_ = 0;
        outputBefore_ = 0;
    }
    started_ = true;
    lastOutput_ = output;
    for (; index_ < segments.size(); ++index_) {
        const SpeedSegment& segment = segments[index_];
        const double outputEnd = outputBefore_ + segment.outputLength();
        // Strict, so a time on a boundary belongs to the next segment that plays.
        if (outputEnd > output) return segment.start + (output - outputBefore_) * segment.speed;
        outputBefore_ = outputEnd;
    }
    return segments.back().end;
}

PlanLookup::PlanLookup(const Plan& plan) : segments_(plan.segments) {
    before_.reserve(segments_.size() + 1);
    double outputBefore = 0;
    before_.push_back(outputBefore);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        outputBefore += segments_[i].outputLength();
        before_.push_back(outputBefore);
        if (i > 0 && !(segments_[i].end >= segments_[i - 1].end)) ordered_ = false;
    }
}

double PlanLookup::outputTime(double source) const {
    if (segments_.empty()) return 0;
    // A time that is not a number stops the walk at the first segment; so does an unordered plan.
    if (!ordered_ || std::isnan(source)) {
        Plan walk;
        walk.segments = segments_;
        return walk.outputTime(source);
    }
    // The first segment that ends after the time, as the walk finds it.
    const auto found = std::upper_bound(segments_.begin(), segments_.end(), source,
                                        [](double t, const SpeedSegment& segment) { return t < segment.end; });
    const std::size_t i = std::size_t(found - segments_.begin());
    if (found == segments_.end()) return before_[i];
    if (found->reason == SpeedSegment::Reason::cut) return before_[i];
    return before_[i] + std::max(0.0, source - found->start) / found->speed;
}

double PlanLookup::sourceTime(double output) const {
    if (segments_.empty()) return 0;
    // The first segment whose output end lies after the time (strictly, as the walk decides);
    // the sums never decrease, since no segment lasts less than nothing.
    const auto found = std::upper_bound(before_.begin() + 1, before_.end(), output);
    if (found == before_.end()) return segments_.back().end;
    const std::size_t i = std::size_t(found - before_.begin()) - 1;
    return segments_[i].start + (output - before_[i]) * segments_[i].speed;
}

} // namespace vi
