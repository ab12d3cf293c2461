#include "RecordCore/Composing/CaptionLayout.h"

#include "RecordCore/Planning/PlanCuts.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vi::CaptionLayout {

namespace {

bool endsSentence(const std::string& text) {
    return !text.empty() && (text.back() == '.' || text.back() == '?' || text.back() == '!');
}

class LineBuilder {
public:
    explicit LineBuilder(std::vector<Line>& finished) : finished_(finished) {}

    bool empty() const { return current_.empty(); }
    bool hasRoomFor(const Word& word, int characters) const {
        return static_cast<int>(current_.size()) < maxWords && word.start - current_.back().end <= maxPause &&
               characters + characters_ < maxCharacters;
    }
    void add(Word word, int characters) {
        current_.push_back(std::move(word));
        characters_ += characters + 1; // and the space before the next word
    }
    void close() {
        if (current_.empty()) return;
        const double start = std::max(0.0, current_.front().start - leadIn);
        const double end = current_.back().end + linger;
        finished_.push_back({std::move(current_), start, end});
        current_.clear();
        characters_ = 0;
    }

private:
    std::vector<Line>& finished_;
    std::vector<Word> current_;
    int characters_ = 0;
};

// Where spoken words fall on a plan, asked in the order they were spoken: when the plan's
// segments follow one another end to start (as the planner makes them) and the times do not go
// back, the walk goes on from the segment reached last instead of from the first. Every answer
// is the plan's own: the output before a segment is summed in the same order, from the same
// terms.
class WordPlacer {
public:
    explicit WordPlacer(const Plan& plan) : plan_(plan), segments_(plan.segments) {
        for (std::size_t i = 1; i < segments_.size() && contiguous_; ++i)
            contiguous_ = segments_[i].start == segments_[i - 1].end;
        contiguous_ = contiguous_ && !segments_.empty();
    }

    struct Place {
        bool kept = false; // not in removed footage
        double start = 0;  // output time of the word's start
        double end = 0;    // of its end, clipped to the end of its segment
    };
    Place place(double start, double end) {
        if (!contiguous_ || !(start >= last_)) return placeByPlan(start, end);
        last_ = start;
        reach(start);
        // The segment holding the start, as Plan::segment and removedByCut find it.
        const bool inside = index_ < segments_.size() && segments_[index_].start <= start;
        const SpeedSegment& holder = inside ? segments_[index_] : segments_.back();
        if (holder.reason == SpeedSegment::Reason::cut) return {};
        const double outputStart = outputAt(start);
        const double clipped = std::min(end, holder.end);
        // The end may lie in a later segment: walked on a copy, so the next word starts here.
        // (An end before the start lands at or before the start either way, and the word gets
        // the shortest length.)
        WordPlacer ahead = *this;
        ahead.reach(clipped);
        return {true, outputStart, ahead.outputAt(clipped)};
    }

private:
    Place placeByPlan(double start, double end) const {
        const std::optional<SpeedSegment> segment = plan_.segment(start);
        if (!segment || removedByCut(plan_, start)) return {};
        return {true, plan_.outputTime(start), plan_.outputTime(std::min(end, segment->end))};
    }
    // Moves past every segment that ends at or before `source`.
    void reach(double source) {
        while (index_ < segments_.size() && source >= segments_[index_].end) {
            outputBefore_ += segments_[index_].outputLength();
            ++index_;
        }
    }
    // Plan::outputTime once the segments before `source` are passed.
    double outputAt(double source) const {
        if (index_ >= segments_.size()) return outputBefore_;
        const SpeedSegment& segment = segments_[index_];
        if (segment.reason == SpeedSegment::Reason::cut) return outputBefore_;
        return outputBefore_ + std::max(0.0, source - segment.start) / segment.speed;
    }

    const Plan& plan_;
    const std::vector<SpeedSegment>& segments_;
    bool contiguous_ = true;
    std::size_t index_ = 0;
    double outputBefore_ = 0;
    double last_ = -INFINITY;
};

} // namespace

int characterCount(const std::string& text) {
    // Plain ASCII (most words) is one character a byte; only a carriage return joins the line
    // feed after it.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c != '\r' && static_cast<unsigned char>(c) < 0x80; }))
        return int(text.size());
    const QString string = QString::fromStdString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

std::vector<Line> lines(const Project& project, const Plan& plan) {
    std::vector<Line> result;
    if (!project.captions || project.captions->empty()) return result;

    LineBuilder line(result);
    WordPlacer placer(plan);
    for (const CaptionWord& spoken : *project.captions) {
        // Clipped to the end of its segment, so a word that runs into a wait does not last for
        // the whole sped-up stretch.
        const WordPlacer::Place place = placer.place(spoken.start, spoken.end);
        if (!place.kept) continue;
        const double start = place.start;
        const double end = std::max(start + shortestWord, place.end);
        Word word{spoken.text, start, end};
        const int characters = characterCount(spoken.text);

        if (!line.empty() && !line.hasRoomFor(word, characters)) line.close();
        line.add(std::move(word), characters);
        if (endsSentence(spoken.text)) line.close();
    }
    line.close();

    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        result[i].end = std::min(result[i].end, result[i + 1].start);
    }
    return result;
}

} // namespace vi::CaptionLayout
