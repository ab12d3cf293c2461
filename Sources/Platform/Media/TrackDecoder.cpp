/*
 * Decodes one track of a file with FFmpeg. The constructor picks the track, makes the demuxer drop
 * every other stream, and opens the codec. receive() pulls frames and calls feedDecoder() for
 * packets whenever the decoder asks; at the end of the file it flushes the decoder and drains it.
 * seek() and keyFrameAtOrBefore() turn times relative to the file's start into the stream's time
 * base, and timeOf() turns stamps back. Damaged packets are counted over the decoder's whole life,
 * and a video whose packets stop well short of its declared length is an error, not an end.
 */
#include "Platform/Media/TrackDecoder.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/OpenInput.h"

#include <algorithm>

namespace vi::media::detail {

namespace {

// A few undecodable packets (a damaged frame in an otherwise good file) are passed over;
// this many means the file is not what it claims to be.
constexpr int kDamagedPacketLimit = 64;
// A video whose packets end this much before the length its index declares has lost its end
// (a file cut short): reading it is a failure, not an end. Less than this may be the last
// fragment of a recording killed mid-write, whose index holds what the file holds.
constexpr double kMissingEndTolerance = 2.0;

// Every decoding failure is reported as a cut-short file.
MediaError damaged(const std::string& step, int result)
{
    return MediaError(MediaErrorKind::readFailed, "the file is damaged", ffmpegDetail(step, result), Unreadable::cutShort);
}

} // namespace

TrackDecoder::TrackDecoder(const Asset& asset, TrackKind kind, int indexOfKind, int threads)
    : startOffset_(asset.startOffset()), packet_(makePacket())
{
    const std::vector<TrackInfo> candidates = kind == TrackKind::video ? asset.videoTracks() : asset.audioTracks();
    // A negative or too large index throws the missing-track error of the kind asked for.
    if (indexOfKind < 0 || indexOfKind >= static_cast<int>(candidates.size())) {
        if (kind == TrackKind::video)
            throw MediaError(MediaErrorKind::noVideoTrack, "it has no video track", asset.path().string());
        throw MediaError(MediaErrorKind::noAudioTrack, "it has no sound track", asset.path().string());
    }
    track_ = candidates[static_cast<size_t>(indexOfKind)];

    format_ = openInput(asset.path());
    // The stream index came from the asset; the file opened here may not have that many streams.
    if (track_.streamIndex >= static_cast<int>(format_->nb_streams))
        throw MediaError(MediaErrorKind::readFailed, "the file changed while it was open", asset.path().string());
    stream_ = format_->streams[track_.streamIndex];
    // Only this track's packets are wanted: the demuxer skips the rest cheaply.
    for (unsigned index = 0; index < format_->nb_streams; ++index)
        format_->streams[index]->discard = static_cast<int>(index) == track_.streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    const AVCodec* decoder = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (!decoder)
        throw MediaError(MediaErrorKind::readFailed, "its " + track_.codec + " encoding is not supported",
                         "no decoder for " + track_.codec, Unreadable::notVideo);
    codec_.reset(avcodec_alloc_context3(decoder));
    if (!codec_)
        throw std::bad_alloc();
    int result = avcodec_parameters_to_context(codec_.get(), stream_->codecpar);
    if (result < 0)
        throw damaged("avcodec_parameters_to_context", result);
    // The decoder reads packet timestamps in the stream's time base.
    codec_->pkt_timebase = stream_->time_base;
    if (kind == TrackKind::video) {
        // A negative thread count becomes 0, so FFmpeg chooses. Sound decoders keep FFmpeg's
        // default threading.
        codec_->thread_count = std::max(0, threads);
        codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    result = avcodec_open2(codec_.get(), decoder, nullptr);
    if (result < 0)
        throw MediaError(MediaErrorKind::readFailed, "its " + track_.codec + " decoder could not start",
                         ffmpegDetail("avcodec_open2", result));
}

bool TrackDecoder::receive(AVFrame* frame)
{
    av_frame_unref(frame);
    for (;;) {
        const int result = avcodec_receive_frame(codec_.get(), frame);
        if (result == 0)
            return true;
        if (result == AVERROR_EOF)
            return false;
        // Undecodable data is passed over until the 65th time. The count is never reset, not even
        // by a seek.
        if (result == AVERROR_INVALIDDATA) {
            if (++damagedPackets_ > kDamagedPacketLimit)
                throw damaged("avcodec_receive_frame", result);
            continue;
        }
        if (result != AVERROR(EAGAIN))
            throw damaged("avcodec_receive_frame", result);
        // Once the decoder is flushed, no packets can follow, so needing more input is the end.
        if (draining_)
            return false;
        if (!feedDecoder())
            return false;
    }
}

bool TrackDecoder::feedDecoder()
{
    for (;;) {
        int result = av_read_frame(format_.get(), packet_.get());
        if (result < 0) {
            // The end, or a file cut short (a recording killed mid-write): what was read stands.
            const bool atEnd = result == AVERROR_EOF || (format_->pb && avio_feof(format_->pb));
            if (!atEnd)
                throw MediaError(MediaErrorKind::readFailed, "the file could not be read to the end",
                                 ffmpegDetail("av_read_frame", result), Unreadable::cutShort);
            if (endsEarly())
                throw MediaError(MediaErrorKind::readFailed, "the file ends before its recorded length",
                                 ffmpegDetail("av_read_frame", result), Unreadable::cutShort);
            draining_ = true;
            // An empty packet flushes the decoder. Returning true sends receive() back to collect
            // the frames it still holds.
            result = avcodec_send_packet(codec_.get(), nullptr);
            return result == 0 || result == AVERROR_EOF;
        }
        // Packets of other streams are skipped here even though they are already discarded.
        if (packet_->stream_index != track_.streamIndex) {
            av_packet_unref(packet_.get());
            continue;
        }
        // Negative packet durations count as 0.
        if (packet_->pts != AV_NOPTS_VALUE)
            lastPacketEnd_ = std::max(lastPacketEnd_, packet_->pts + std::max<int64_t>(packet_->duration, 0));
        result = avcodec_send_packet(codec_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (result == 0 || result == AVERROR(EAGAIN))
            return true;
        // A damaged packet under the limit is dropped, and reading goes on with the next one.
        if (result == AVERROR_INVALIDDATA && ++damagedPackets_ <= kDamagedPacketLimit)
            continue;
        throw damaged("avcodec_send_packet", result);
    }
}

void TrackDecoder::seek(MediaTime time)
{
    // Example: 2 s with a 0.5 s start offset is file time 2.5 s, which is 225000 in a 1/90000 time
    // base.
    const MediaTime fileTime = time + startOffset_;
    const int64_t target = av_rescale_q(fileTime.convertedTo(kMediaTimescale).value, AVRational{1, kMediaTimescale},
                                        stream_->time_base);
    int result = av_seek_frame(format_.get(), track_.streamIndex, target, AVSEEK_FLAG_BACKWARD);
    if (result < 0) // before the first keyframe, or a format without an index: start over
        result = av_seek_frame(format_.get(), track_.streamIndex, INT64_MIN, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (result < 0)
        throw MediaError(MediaErrorKind::readFailed, "the file cannot be searched", ffmpegDetail("av_seek_frame", result));
    // Frames buffered from before the seek are dropped. Clearing draining_ lets the end-of-file
    // flush happen again.
    avcodec_flush_buffers(codec_.get());
    draining_ = false;
}

std::optional<MediaTime> TrackDecoder::keyFrameAtOrBefore(MediaTime time) const
{
    const MediaTime fileTime = time + startOffset_;
    const int64_t target = av_rescale_q(fileTime.convertedTo(kMediaTimescale).value, AVRational{1, kMediaTimescale},
                                        stream_->time_base);
    // Only the index FFmpeg holds for the stream is searched; nothing is read from the file.
    const int found = av_index_search_timestamp(stream_, target, AVSEEK_FLAG_BACKWARD);
    if (found < 0)
        return std::nullopt;
    const AVIndexEntry* entry = avformat_index_get_entry(stream_, found);
    if (!entry || entry->timestamp == AV_NOPTS_VALUE)
        return std::nullopt;
    // Rounds to the nearest unit; AV_ROUND_PASS_MINMAX leaves INT64_MIN and INT64_MAX as they are.
    const MediaTime keyTime{av_rescale_q_rnd(entry->timestamp, stream_->time_base, AVRational{1, kMediaTimescale},
                                             static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX)),
                            kMediaTimescale};
    return keyTime - startOffset_;
}

bool TrackDecoder::endsEarly() const
{
    // Sound tracks, a track with no timed packet read, and tracks with no declared length never
    // end early.
    if (track_.kind != TrackKind::video || lastPacketEnd_ == AV_NOPTS_VALUE || track_.duration.value <= 0)
        return false;
    // Example: with a declared length of 60 s, reading to 57 s is early (57 < 58), and reading to
    // 58.5 s is not.
    const double readTo = double(lastPacketEnd_) * av_q2d(stream_->time_base) - startOffset_.seconds();
    return readTo < track_.duration.seconds() - kMissingEndTolerance;
}

MediaTime TrackDecoder::timeOf(const AVFrame* frame) const
{
    // The best-effort stamp comes first, then pts. A frame with neither is placed at 0.
    int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = frame->pts;
    if (stamp == AV_NOPTS_VALUE)
        return MediaTime{0, kMediaTimescale};
    const MediaTime fileTime{av_rescale_q_rnd(stamp, stream_->time_base, AVRational{1, kMediaTimescale},
                                              static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX)),
                             kMediaTimescale};
    return fileTime - startOffset_;
}

} // namespace vi::media::detail
