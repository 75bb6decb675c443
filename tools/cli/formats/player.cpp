// The record player: the object table, window and alignment a metafile's records keep, and each
// bar and label handed to the sink.
// SPDX-License-Identifier: Apache-2.0
#include "formats/player.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/metafile_records.h"

namespace {

using wmf::Signed;

struct Player {
    PictureSink* sink;
    Window window;
    unsigned int align = 0;
    std::vector<int> slots; // object table: index into fonts, or -1 for a pen, brush or free slot
    std::vector<bool> used;
    std::vector<LabelFont> fonts;
    LabelFont font;
};

void Create(Player* player, int fontIndex)
{
    size_t slot = 0;
    while (slot < player->used.size() && player->used[slot]) {
        ++slot; // the lowest free slot, as the recorder chose it
    }
    if (slot == player->used.size()) {
        player->used.push_back(false);
        player->slots.push_back(-1);
    }
    player->used[slot] = true;
    player->slots[slot] = fontIndex;
}

void Play(Player* player, const wmf::Record& record)
{
    const std::vector<uint16_t>& p = record.params;
    const uint16_t function = record.function;
    LOGFONTA font;
    RECT bar;
    wmf::Text text;
    if (function == wmf::MetaSetWindowOrg && p.size() >= 2) {
        player->window.orgY = Signed(p[0]);
        player->window.orgX = Signed(p[1]);
        player->sink->SetWindow(player->window);
    } else if (function == wmf::MetaSetWindowExt && p.size() >= 2) {
        player->window.extY = p[0]; // extents are sizes: read unsigned, so up to 65535
        player->window.extX = p[1];
        player->sink->SetWindow(player->window);
    } else if (function == wmf::MetaSetTextAlign && !p.empty()) {
        player->align = p[0];
    } else if (function == wmf::MetaCreatePenIndirect || function == wmf::MetaCreateBrushIndirect) {
        Create(player, -1);
    } else if (wmf::ReadFont(record, &font)) {
        player->fonts.push_back(
            LabelFont{font, font.lfHeight, font.lfEscapement, font.lfWeight, font.lfFaceName});
        Create(player, static_cast<int>(player->fonts.size()) - 1);
    } else if (function == wmf::MetaSelectObject && !p.empty() && p[0] < player->slots.size() &&
               player->slots[p[0]] >= 0) {
        player->font = player->fonts[static_cast<size_t>(player->slots[p[0]])];
    } else if (function == wmf::MetaDeleteObject && !p.empty() && p[0] < player->used.size()) {
        player->used[p[0]] = false;
    } else if (wmf::ReadRectangle(record, &bar)) {
        if (bar.left == bar.right || bar.top == bar.bottom) {
            return; // a bar left out: nothing to draw
        }
        player->sink->Bar(std::min(bar.left, bar.right), std::min(bar.top, bar.bottom),
                          std::abs(bar.right - bar.left), std::abs(bar.bottom - bar.top));
    } else if (wmf::ReadText(record, &text)) {
        player->sink->Label(text.x, text.y, text.bytes, player->font, player->align);
    }
}

} // namespace

bool PlayMetafile(const Bytes& metafile, PictureSink* sink, Window* window)
{
    // A malformed file plays nothing: its sizes are checked before the first record is played.
    if (metafile.size() < wmf::HeaderBytes || !wmf::RecordsFit(metafile.data(), metafile.size())) {
        return false;
    }
    Player player{sink, Window{}, 0, {}, {}, {}, LabelFont{}};
    wmf::VisitRecords(metafile.data(), metafile.size(), [&player](const wmf::Record& record) {
        if (record.function != wmf::MetaEof) {
            Play(&player, record);
        }
    });
    *window = player.window;
    return true;
}
