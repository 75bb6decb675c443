// The record player: the object table, window and alignment a metafile's records keep, and each
// bar and label handed to the sink.
#include "player.h"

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

void Play(Player* player, uint16_t function, const std::vector<uint16_t>& p)
{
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
    } else if (function == wmf::MetaCreateFontIndirect && p.size() >= 25) {
        LabelFont f;
        f.height = Signed(p[0]);
        f.escapement = Signed(p[2]);
        f.weight = Signed(p[4]);
        f.face = wmf::UnpackBytes(p, 9, 32).c_str();
        player->fonts.push_back(f);
        Create(player, static_cast<int>(player->fonts.size()) - 1);
    } else if (function == wmf::MetaSelectObject && !p.empty() && p[0] < player->slots.size() &&
               player->slots[p[0]] >= 0) {
        player->font = player->fonts[static_cast<size_t>(player->slots[p[0]])];
    } else if (function == wmf::MetaDeleteObject && !p.empty() && p[0] < player->used.size()) {
        player->used[p[0]] = false;
    } else if (function == wmf::MetaRectangle && p.size() >= 4) {
        int left = Signed(p[3]), top = Signed(p[2]), right = Signed(p[1]), bottom = Signed(p[0]);
        player->sink->Bar(std::min(left, right), std::min(top, bottom), std::abs(right - left),
                          std::abs(bottom - top));
    } else if (function == wmf::MetaTextOut && !p.empty()) {
        size_t count = p[0], at = 1 + (count + 1) / 2;
        if (p.size() >= at + 2) {
            player->sink->Label(Signed(p[at + 1]), Signed(p[at]), wmf::UnpackBytes(p, 1, count), player->font,
                                player->align);
        }
    } else if (function == wmf::MetaExtTextOut && p.size() >= 4) {
        player->sink->Label(Signed(p[1]), Signed(p[0]), wmf::UnpackBytes(p, (p[3] & 6) != 0 ? 8 : 4, p[2]),
                            player->font, player->align);
    }
}

} // namespace

bool PlayMetafile(const Bytes& metafile, PictureSink* sink, Window* window)
{
    bool malformed = false;
    std::vector<wmf::Record> records = wmf::ReadRecords(metafile.data(), metafile.size(), &malformed);
    if (metafile.size() < wmf::HeaderBytes || malformed) {
        return false;
    }
    Player player{sink, Window{}, 0, {}, {}, {}, LabelFont{}};
    for (const wmf::Record& record : records) {
        if (record.function != wmf::MetaEof) {
            Play(&player, record.function, record.params);
        }
    }
    *window = player.window;
    return true;
}
