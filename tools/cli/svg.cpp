// SVG output: the records of the library's metafile redrawn as SVG elements.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli.h"
#include "platform/metafile_records.h"

namespace {

struct Font {
    int height = 16; // logical units: above 0 the cell height, below 0 the character height
    int escapement = 0;
    int weight = 400;
    std::string face = "monospace";
};

// The state a reader keeps while it plays the records.
struct Player {
    int orgX = 0, orgY = 0, extX = 1, extY = 1;
    unsigned int align = 0;
    std::vector<int> slots; // object table: index into fonts, or -1 for a pen, brush or free slot
    std::vector<bool> used;
    std::vector<Font> fonts;
    Font font;
    std::string body;
};

using wmf::Signed;

std::string Escaped(const std::string& cp1252)
{
    std::string out;
    std::string utf8 = Utf8FromCp1252(cp1252.c_str());
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        auto byte = static_cast<unsigned char>(c);
        // XML takes no C0 controls, and C1 controls (U+0080-U+009F) only as references: both
        // are left out.
        if (byte < 0x20 || byte == 0x7F) {
            continue;
        }
        if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            ++i;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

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

void Text(Player* player, int x, int y, const std::string& chars)
{
    const Font& f = player->font;
    // SVG sizes fonts by the em; GDI's positive heights are cells, about 1.13 em for Courier faces.
    double size = f.height < 0 ? -f.height : f.height * 0.88;
    const char* anchor = (player->align & 6) == 6 ? "middle" : (player->align & 2) != 0 ? "end" : "start";
    const char* baseline = (player->align & 24) == 24 ? "auto"
                           : (player->align & 8) != 0 ? "text-after-edge"
                                                      : "text-before-edge";
    char head[400];
    std::snprintf(head, sizeof head,
                  "<text x=\"%d\" y=\"%d\" font-family=\"%s\" font-size=\"%.1f\" font-weight=\"%d\" "
                  "text-anchor=\"%s\" dominant-baseline=\"%s\" xml:space=\"preserve\"",
                  x, y, Escaped(f.face).c_str(), size, f.weight, anchor, baseline);
    player->body += head;
    if (f.escapement != 0) {
        player->body += " transform=\"rotate(" + std::to_string(-f.escapement / 10.0) + " " +
                        std::to_string(x) + " " + std::to_string(y) + ")\"";
    }
    player->body += ">" + Escaped(chars) + "</text>\n";
}

void Play(Player* player, uint16_t function, const std::vector<uint16_t>& p)
{
    if (function == wmf::MetaSetWindowOrg && p.size() >= 2) {
        player->orgY = Signed(p[0]);
        player->orgX = Signed(p[1]);
    } else if (function == wmf::MetaSetWindowExt && p.size() >= 2) {
        player->extY = p[0]; // extents are sizes: read unsigned, so up to 65535
        player->extX = p[1];
    } else if (function == wmf::MetaSetTextAlign && !p.empty()) {
        player->align = p[0];
    } else if (function == wmf::MetaCreatePenIndirect || function == wmf::MetaCreateBrushIndirect) {
        Create(player, -1);
    } else if (function == wmf::MetaCreateFontIndirect && p.size() >= 25) {
        Font f;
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
        char rect[96]; // one element a bar: formatted in place, with no string made on the way
        int length = std::snprintf(
            rect, sizeof rect, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n",
            std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top));
        player->body.append(rect, static_cast<size_t>(length));
    } else if (function == wmf::MetaTextOut && !p.empty()) {
        size_t count = p[0], at = 1 + (count + 1) / 2;
        if (p.size() >= at + 2) {
            Text(player, Signed(p[at + 1]), Signed(p[at]), wmf::UnpackBytes(p, 1, count));
        }
    } else if (function == wmf::MetaExtTextOut && p.size() >= 4) {
        Text(player, Signed(p[1]), Signed(p[0]), wmf::UnpackBytes(p, (p[3] & 6) != 0 ? 8 : 4, p[2]));
    }
}

} // namespace

bool SvgFromMetafile(const Bytes& metafile, int boxWidth, int boxHeight, std::string* svg)
{
    bool malformed = false;
    std::vector<wmf::Record> records = wmf::ReadRecords(metafile.data(), metafile.size(), &malformed);
    if (metafile.size() < wmf::HeaderBytes || malformed) {
        return false;
    }
    Player player;
    for (const wmf::Record& record : records) {
        if (record.function != wmf::MetaEof) {
            Play(&player, record.function, record.params);
        }
    }
    // The picture's physical size: the box in hundredths of a millimetre.
    char head[400];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.2fmm\" height=\"%.2fmm\" "
                  "viewBox=\"%d %d %d %d\">\n"
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"white\"/>\n<g fill=\"black\">\n",
                  boxWidth / 100.0, boxHeight / 100.0, player.orgX, player.orgY, player.extX, player.extY,
                  player.orgX, player.orgY, player.extX, player.extY);
    *svg = head + player.body + "</g>\n</svg>\n";
    return true;
}
