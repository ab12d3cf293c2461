/*
 * Turns laid-out caption lines into what the compositor draws: each line's word texts, plus the
 * project's style, size and bottom distance; the plan overload lays the lines out first.
 */
#include "RecordCore/Composing/CaptionLook.h"

#include "RecordCore/Composing/CaptionLayout.h"

namespace vi {

std::optional<CaptionLook> CaptionLook::of(const Project& project, const Plan& plan) {
    if (!project.showCaptions) return std::nullopt;
    return of(project, CaptionLayout::lines(project, plan));
}

std::optional<CaptionLook> CaptionLook::of(const Project& project, const std::vector<CaptionLayout::Line>& laidOut) {
    // Checked again for callers that pass a scene's lines directly; with no lines there is no
    // look.
    if (!project.showCaptions || laidOut.empty()) return std::nullopt;

    CaptionLook look{{}, project.captionStyle, project.captionSize, project.captionBottom};
    look.lines.reserve(laidOut.size());
    for (const CaptionLayout::Line& line : laidOut) {
        std::vector<std::string>& texts = look.lines.emplace_back();
        texts.reserve(line.words.size());
        for (const CaptionLayout::Word& word : line.words) texts.push_back(word.text);
    }
    return look;
}

} // namespace vi
