/*
 * Holds each track's packets in a queue, each packet tagged with the span its decoding time falls
 * in, and writes them out one span at a time. add and end record what a track has given, then call
 * writeReady. writeReady keeps finding the earliest span still waiting and writes every track's
 * packets in it, in track order, once complete says no track can still add to that span or once
 * the waiting bytes pass the limit. flush forces the rest out. waitingBytes_ is the count the byte
 * limit is checked against.
 */
#include "Platform/Media/ChunkInterleaver.h"

#include <algorithm>
#include <utility>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace vi::media::detail {

ChunkInterleaver::ChunkInterleaver(std::vector<AVRational> timeBases, std::int64_t spanMicroseconds,
                                   std::size_t mostWaitingBytes, Write write)
    : spanMicroseconds_(std::max<std::int64_t>(1, spanMicroseconds)), mostWaitingBytes_(mostWaitingBytes),
      write_(std::move(write)), tracks_(timeBases.size())
{
    for (std::size_t k = 0; k < timeBases.size(); ++k)
        tracks_[k].timeBase = timeBases[k];
}

std::int64_t ChunkInterleaver::spanOf(const AVPacket& packet, AVRational timeBase) const
{
    // Decoding time comes first, with presentation time as the fallback. A packet with neither
    // goes to span 0.
    const std::int64_t time = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    if (time == AV_NOPTS_VALUE)
        return 0;
    const std::int64_t micro = av_rescale_q_rnd(time, timeBase, AVRational{1, 1000000},
                                                static_cast<AVRounding>(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX));
    // Rounded down, so that times before 0 (the frames an encoder stores ahead) fall in spans of their own.
    return micro >= 0 ? micro / spanMicroseconds_ : -((-micro + spanMicroseconds_ - 1) / spanMicroseconds_);
}

void ChunkInterleaver::add(AVPacket* packet)
{
    const int index = packet->stream_index;
    // A stream index outside the tracks is written at once and blanked, as add promises, and never
    // counts towards waitingBytes_.
    if (index < 0 || index >= static_cast<int>(tracks_.size())) {
        // Not a track this file was opened with: written where it comes.
        write_(packet);
        av_packet_unref(packet);
        return;
    }
    Track& track = tracks_[static_cast<std::size_t>(index)];
    Waiting waiting{makePacket(), spanOf(*packet, track.timeBase)};
    av_packet_move_ref(waiting.packet.get(), packet);
    // The maximum is kept, so a packet whose span is earlier (for example one with no time, in
    // span 0) cannot make complete wait again for spans the track has already passed.
    track.lastSpan = track.lastSpan ? std::max(*track.lastSpan, waiting.span) : waiting.span;
    // Negative sizes count as nothing.
    waitingBytes_ += static_cast<std::size_t>(std::max(0, waiting.packet->size));
    track.waiting.push_back(std::move(waiting));
    writeReady(false);
}

void ChunkInterleaver::end(int track)
{
    if (track < 0 || track >= static_cast<int>(tracks_.size()))
        return;
    tracks_[static_cast<std::size_t>(track)].ended = true;
    writeReady(false);
}

void ChunkInterleaver::flush() { writeReady(true); }

bool ChunkInterleaver::complete(std::int64_t span) const
{
    return std::all_of(tracks_.begin(), tracks_.end(),
                       [&](const Track& track) { return track.ended || (track.lastSpan && *track.lastSpan > span); });
}

void ChunkInterleaver::writeReady(bool everything)
{
    for (;;) {
        std::optional<std::int64_t> earliest;
        for (const Track& track : tracks_)
            if (!track.waiting.empty())
                earliest = earliest ? std::min(*earliest, track.waiting.front().span) : track.waiting.front().span;
        if (!earliest)
            return;
        // Unless forced, stop as soon as the earliest span may still get packets and the waiting
        // bytes are within the limit.
        if (!everything && !complete(*earliest) && waitingBytes_ <= mostWaitingBytes_)
            return;
        for (Track& track : tracks_) {
            // Because earliest is the smallest front span and each queue is in decoding order,
            // this takes exactly that span's packets from each track in turn.
            while (!track.waiting.empty() && track.waiting.front().span <= *earliest) {
                const Packet packet = std::move(track.waiting.front().packet);
                track.waiting.pop_front();
                // Subtracting no more than the count keeps it from wrapping below zero.
                waitingBytes_ -= std::min(waitingBytes_, static_cast<std::size_t>(std::max(0, packet->size)));
                write_(packet.get());
            }
        }
    }
}

} // namespace vi::media::detail
