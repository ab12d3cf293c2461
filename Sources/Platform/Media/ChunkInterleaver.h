#pragma once

// Internal to the media layer: the order in which a file written whole lays out its packets.

#include "Platform/Media/FFmpegHandles.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vi::media::detail {

// Lays out the packets of a file written whole by their times alone, so that the same media
// always makes the same file, however its encoders' threads were scheduled. Media time is cut
// into spans of equal length; each span is written track by track (all of the first track's
// packets in it, then the second's), which makes one chunk per track and span in the file's
// index. A span is written once every track has either given a packet past it or ended.
//
// Each track's packets must come in decoding order. A track that gives nothing for long must
// not hold the others in memory without bound: past `mostWaitingBytes` the earliest span is
// written without waiting (only then does the layout depend on timing).
class ChunkInterleaver {
public:
    using Write = std::function<void(AVPacket*)>;

    // One time base per track, in the order of the streams; `write` puts one packet in the file.
    ChunkInterleaver(std::vector<AVRational> timeBases, std::int64_t spanMicroseconds, std::size_t mostWaitingBytes,
                     Write write);

    // Takes the packet's contents (it is left blank) and writes what this completes.
    void add(AVPacket* packet);
    // The track gives no more packets: spans no longer wait for it.
    void end(int track);
    // Writes every packet still waiting, in span order.
    void flush();

private:
    struct Waiting {
        Packet packet;
        std::int64_t span = 0;
    };
    struct Track {
        AVRational timeBase{1, 1};
        std::deque<Waiting> waiting;
        std::optional<std::int64_t> lastSpan; // of the latest packet given
        bool ended = false;
    };

    std::int64_t spanOf(const AVPacket& packet, AVRational timeBase) const;
    // Whether no track can give a packet in `span` or before any more.
    bool complete(std::int64_t span) const;
    void writeReady(bool everything);

    std::int64_t spanMicroseconds_;
    std::size_t mostWaitingBytes_;
    std::size_t waitingBytes_ = 0;
    Write write_;
    std::vector<Track> tracks_; // made at their number once: a track's waiting packets are never copied
};

} // namespace vi::media::detail
