/*
 * Samples the bytes held by kind and reports them in KiB beside the process's peak. Each sample
 * updates two records, the fullest frame and each kind's own maximum, which the JSON then reads
 * without changing them.
 */
#include "memory_report.h"

#include <algorithm>

#include "content/art.h"
#include "content/sounds.h"
#include "platform/font.h"
#include "platform/json_text.h"
#include "platform/render_device.h"

void MemoryReport::Sample() {
    Kinds now;
    const engine::RenderDevice::HeldBytes held = device_.Held();
    now.screen = held.screen;
    now.textures = held.textures;
    now.halvings = held.halvings;
    if (const auto font = engine::Font::Default()) now.glyphs = font->AtlasBytes();
    now.pictures = content::HeldPictures().bytes;
    now.audio = content::SoundBytes();
    // Replaced as a whole, so its kinds all belong to one frame; on a tie the earlier frame stays.
    if (now.Sum() > atPeak_.Sum()) atPeak_ = now;
    // These maxima may come from different frames: textures 10 and audio 2, then 4 and 7, leave 10
    // and 7 here, while the fullest frame stays 10 and 2.
    largest_.screen = std::max(largest_.screen, now.screen);
    largest_.textures = std::max(largest_.textures, now.textures);
    largest_.halvings = std::max(largest_.halvings, now.halvings);
    largest_.glyphs = std::max(largest_.glyphs, now.glyphs);
    largest_.pictures = std::max(largest_.pictures, now.pictures);
    largest_.audio = std::max(largest_.audio, now.audio);
}

std::string MemoryReport::Json(long peakRssKiB) const {
    // Rounds up, so 1 byte counts as 1 KiB and 1025 bytes as 2.
    auto kib = [](std::size_t bytes) { return static_cast<long long>((bytes + 1023) / 1024); };
    engine::JsonWriter w;
    auto kinds = [&](const Kinds& k, bool withOther) {
        w.BeginObject();
        w.Key("screenKiB");
        w.Int(kib(k.screen));
        w.Key("texturesKiB");
        w.Int(kib(k.textures));
        w.Key("halvingsKiB");
        w.Int(kib(k.halvings));
        w.Key("glyphsKiB");
        w.Int(kib(k.glyphs));
        w.Key("picturesKiB");
        w.Int(kib(k.pictures));
        w.Key("audioKiB");
        w.Int(kib(k.audio));
        if (withOther) {
            w.Key("otherKiB");
            // The process's peak and the sampled bytes are measured separately, so the difference
            // is held at 0 when the kinds add up to more.
            w.Int(std::max(0LL, peakRssKiB - kib(k.Sum())));
        }
        w.EndObject();
    };
    w.BeginObject();
    w.Key("peakRssKiB");
    w.Int(peakRssKiB);
    w.Key("atPeak");
    kinds(atPeak_, true);
    w.Key("largest");
    kinds(largest_, false);
    // Pictures whose pixels were let go once drawn and then needed again (each read again from
    // its atlas in the frame that needed it).
    w.Key("picturesReadAgain");
    w.Int(static_cast<long long>(engine::Image::PixelsReadAgain().load()));
    w.EndObject();
    return w.Text();
}
