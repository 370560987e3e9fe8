// Animated pictures through libwebp: WebPAnimEncoder gathers the frames, WebPAnimDecoder reads
// them back as whole canvases.
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <string_view>

#include "platform/animation_file.h"
#include "platform/files.h"

namespace engine {

bool AnimationEncoderAvailable() {
    return true;
}

struct AnimationWriter::Encoder {
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config{};
    int timestamp = 0;
    ~Encoder() {
        if (encoder) WebPAnimEncoderDelete(encoder);
    }
};

AnimationWriter::AnimationWriter(const AnimationSettings& settings)
    : settings_(settings), encoder_(std::make_unique<Encoder>()) {
    if (settings_.width <= 0 || settings_.height <= 0 || settings_.frameMillis <= 0) return;
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&encoder_->config)) return;
    options.anim_params.loop_count = 0;  // loops for as long as it is shown
    // One kind of frame for the whole picture: a lossy clip never turns lossless in the frames
    // where that would be smaller, which costs the encoder both tries for every frame.
    options.allow_mixed = 0;
    if (!settings_.lossless) {
        // Every lossy frame whole: stored as what changed, a lossy frame keeps the pixels that
        // moved less than the encoder's threshold as they were, which turns a slow fade (the
        // game-over card's backdrop) into steps and leaves the outlines of the changed parts.
        options.kmin = 0;
        options.kmax = 1;
    }
    encoder_->config.lossless = settings_.lossless ? 1 : 0;
    encoder_->config.quality = std::clamp(settings_.quality, 0.0f, 100.0f);
    // Method 2 of 0..6: half the time of libwebp's default (4) for some 5% more bytes.
    encoder_->config.method = 2;
    if (!WebPValidateConfig(&encoder_->config)) return;
    encoder_->encoder = WebPAnimEncoderNew(settings_.width, settings_.height, &options);
}

AnimationWriter::~AnimationWriter() = default;

Outcome<void> AnimationWriter::AddFrame(const std::uint8_t* rgba) {
    if (!encoder_->encoder) return Failure{"the animation encoder could not be made"};
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return Failure{"the animation encoder could not be made"};
    picture.width = settings_.width;
    picture.height = settings_.height;
    picture.use_argb = 1;
    if (!WebPPictureImportRGBA(&picture, rgba, settings_.width * 4)) {
        WebPPictureFree(&picture);
        return Failure{"out of memory for a frame of the animation"};
    }
    const int added =
        WebPAnimEncoderAdd(encoder_->encoder, &picture, encoder_->timestamp, &encoder_->config);
    WebPPictureFree(&picture);
    if (!added)
        return Failure{std::string("could not encode a frame: ") +
                       WebPAnimEncoderGetError(encoder_->encoder)};
    encoder_->timestamp += settings_.frameMillis;
    ++frames_;
    return {};
}

Outcome<std::size_t> AnimationWriter::Finish(const std::string& path) {
    if (!encoder_->encoder) return Failure{"the animation encoder could not be made"};
    if (frames_ == 0) return Failure{"the animation has no frames"};
    // The last frame's end: without it the last frame would show for no time at all.
    if (!WebPAnimEncoderAdd(encoder_->encoder, nullptr, encoder_->timestamp, nullptr))
        return Failure{std::string("could not end the animation: ") +
                       WebPAnimEncoderGetError(encoder_->encoder)};
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_->encoder, &data)) {
        WebPDataClear(&data);
        return Failure{std::string("could not assemble the animation: ") +
                       WebPAnimEncoderGetError(encoder_->encoder)};
    }
    const std::size_t size = data.size;
    const Outcome<void> written = WriteFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(data.bytes), data.size));
    WebPDataClear(&data);
    if (!written) return Failure{written.Reason()};
    return size;
}

Outcome<Animation> ReadAnimation(const std::string& path, const std::vector<int>& wanted,
                                 std::size_t maxBytes) {
    const StoredFile file = ReadStoredFile(path, maxBytes);
    switch (file.state) {
        case StoredFile::State::Read:
            break;
        case StoredFile::State::Missing:
            return Failure{"cannot read " + path + ": " + ErrorText(ENOENT)};
        case StoredFile::State::TooLarge:
            return Failure{path + " is " + file.problem + ", more than an animation may take"};
        default:
            return Failure{"cannot read " + path + ": " + file.problem};
    }
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return Failure{"no animation decoder"};
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    WebPData data{reinterpret_cast<const std::uint8_t*>(file.text.data()), file.text.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return Failure{path + " is not an animated picture that can be read"};
    Animation animation;
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder, &info)) {
        WebPAnimDecoderDelete(decoder);
        return Failure{path + " is not an animated picture that can be read"};
    }
    animation.width = static_cast<int>(info.canvas_width);
    animation.height = static_cast<int>(info.canvas_height);
    animation.frameCount = static_cast<int>(info.frame_count);
    // The frames' lengths come from the container, without decoding a pixel.
    if (const WebPDemuxer* demux = WebPAnimDecoderGetDemuxer(decoder)) {
        WebPIterator frame;
        for (int i = 1; i <= animation.frameCount && WebPDemuxGetFrame(demux, i, &frame); ++i) {
            animation.durationMillis += frame.duration;
            animation.frameEndsMillis.push_back(animation.durationMillis);
            WebPDemuxReleaseIterator(&frame);
        }
    }
    const int last = wanted.empty() ? -1 : *std::max_element(wanted.begin(), wanted.end());
    int index = 0;
    // Every frame up to the last one wanted is decoded, since each may build on the one before.
    while (index <= last && WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* canvas = nullptr;
        int timestamp = 0;  // the frame's end; the lengths were summed above
        if (!WebPAnimDecoderGetNext(decoder, &canvas, &timestamp)) {
            WebPAnimDecoderDelete(decoder);
            return Failure{path + ": frame " + std::to_string(index + 1) + " cannot be decoded"};
        }
        if (std::find(wanted.begin(), wanted.end(), index) != wanted.end()) {
            auto frame = std::make_shared<Image>(animation.width, animation.height);
            std::copy_n(canvas, frame->rgba.size(), frame->rgba.data());
            animation.frames.push_back(std::move(frame));
        }
        ++index;
    }
    WebPAnimDecoderDelete(decoder);
    return animation;
}

}  // namespace engine
