/*
 * Routes lines of text to three replaceable sinks and keeps a short queue of notices for the
 * window. The sinks and the queue live in Context(), reached through accessors that return
 * references, so the setters can swap a sink in place and hand back the old one. A notice passes
 * through Diagnostic() first, then the notice sink, then the queue, which TakePendingNotices()
 * empties.
 */
#include "platform/log.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/app_identity.h"
#include "platform/backend/engine_context.h"

namespace engine {
namespace {
LogSink& DebugSink() {
    return Context().log.debug;
}
LogSink& DiagSink() {
    return Context().log.diagnostics;
}
LogSink& NoticeSink() {
    return Context().log.notices;
}
std::vector<std::string>& Pending() {
    return Context().log.pendingNotices;
}
}  // namespace

std::string Printable(std::string_view text, std::size_t maxBytes) {
    std::string out;
    const auto escape = [&out](unsigned char byte) {
        constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    };
    const auto continuation = [&](std::size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80;
    };
    for (std::size_t i = 0; i < text.size();) {
        // Tested before each character, so one is never cut in half and the result can pass
        // maxBytes a little: at 79 of 80 bytes a control byte still adds its four, and the dots
        // follow if text remains.
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            escape(byte);
            ++i;
            continue;
        }
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A whole, shortest-form UTF-8 sequence passes, except the C1 controls (U+0080 to
        // U+009F), which some terminals obey as they do ESC.
        std::size_t length = 0;
        std::uint32_t code = 0;
        // Bytes that cannot lead a sequence (stray continuations, 0xc0, 0xc1, 0xf5 and up) match
        // no branch; length stays 0 and they are escaped.
        if (byte >= 0xc2 && byte <= 0xdf) {
            length = 2;
            code = byte & 0x1f;
        } else if (byte >= 0xe0 && byte <= 0xef) {
            length = 3;
            code = byte & 0x0f;
        } else if (byte >= 0xf0 && byte <= 0xf4) {
            length = 4;
            code = byte & 0x07;
        }
        bool whole = length > 0;
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = continuation(i + k);
            if (whole) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        if (whole) {
            // The smallest code that needs this length. The bytes e0 81 81 decode to 0x41, below
            // 0x800, so this overlong "A" is refused, as are surrogates and codes past 0x10ffff.
            const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            whole = code >= least && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff) &&
                    !(code >= 0x80 && code <= 0x9f);
        }
        if (!whole) {
            // Just the lead byte is consumed. The scan resumes at the next one, so a good
            // character after a broken sequence survives.
            escape(byte);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

void DebugLog(std::string_view line) {
    if (DebugSink()) {
        DebugSink()(line);
        return;
    }
    // stderr, so that stdout carries only what a run is asked to print (a headless summary).
    std::fprintf(stderr, "[log] %.*s\n", static_cast<int>(line.size()), line.data());
}

void Diagnostic(std::string_view line) {
    if (DiagSink()) {
        DiagSink()(line);
        return;
    }
    // The precision bounds the read, because a string_view need not end in a null.
    std::fprintf(stderr, "%s: %.*s\n", ThisApp().name.c_str(), static_cast<int>(line.size()),
                 line.data());
}

void Notice(std::string_view line) {
    Notice(line, line);
}

void Notice(std::string_view line, std::string_view shown) {
    // The diagnostics and the notice sink get the technical line; `shown` goes to the queue alone.
    // With eight waiting, a further notice is still reported here but not queued.
    Diagnostic(line);
    if (NoticeSink()) NoticeSink()(line);
    // A long session that keeps failing must not pile them up unseen.
    if (Pending().size() < 8) Pending().emplace_back(shown);
}

std::vector<std::string> TakePendingNotices() {
    // Leaves an empty queue behind, so a notice is handed out once.
    return std::exchange(Pending(), {});
}

LogSink SetDebugLogSink(LogSink sink) {
    return std::exchange(DebugSink(), std::move(sink));
}
LogSink SetDiagnosticSink(LogSink sink) {
    return std::exchange(DiagSink(), std::move(sink));
}
LogSink SetNoticeSink(LogSink sink) {
    return std::exchange(NoticeSink(), std::move(sink));
}

}  // namespace engine
