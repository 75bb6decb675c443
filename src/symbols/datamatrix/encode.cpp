// Data Matrix ECC 200 symbols from their data codewords: sizes, pads, Reed-Solomon, the module
// placement of ISO/IEC 16022 annex F and the finder patterns.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "symbols/datamatrix/datamatrix.h"
#include "symbols/module_bytes.h"
#include "symbols/reed_solomon.h"

namespace {

// Every size's codewords fill its mapping matrix to the byte (the 12 x 12 family leaves 4 modules,
// which annex F fills with its fixed pattern), its regions and finders make its side, and its
// error correction codewords share evenly among its blocks.
constexpr bool SizesHold()
{
    for (const DmSize& s : DmSizes) {
        const int mapping = s.regionRows * s.regionsDown * s.regionColumns * s.regionsAcross;
        if (mapping / 8 != s.data + s.ecc || s.rows != s.regionsDown * (s.regionRows + 2) ||
            s.columns != s.regionsAcross * (s.regionColumns + 2) || s.ecc % s.blocks != 0) {
            return false;
        }
    }
    return true;
}

static_assert(SizesHold(), "table 7's codewords fill each size's mapping matrix");

static_assert(DmSizes[DmSizeCount - 1].data == DmMostData, "144 x 144 holds the most data codewords");

constexpr DmSizesByCount MakeSizesByCount()
{
    DmSizesByCount sizes{};
    for (int shape = 0; shape < 3; ++shape) {
        for (int k = DmSizeCount - 1; k >= 0; --k) { // the smaller sizes written over the larger
            const bool square = DmSizes[k].rows == DmSizes[k].columns;
            if (shape != 2 && square != (shape == 0)) {
                continue;
            }
            for (int count = 0; count <= DmSizes[k].data; ++count) {
                sizes.index[shape][count] = static_cast<uint8_t>(k + 1);
            }
        }
    }
    return sizes;
}

static_assert(MakeSizesByCount().index[0][5] == 2 && MakeSizesByCount().index[1][5] == 3 &&
                  MakeSizesByCount().index[2][5] == 2 && MakeSizesByCount().index[1][50] == 0,
              "12 x 12 before 8 x 18 for five codewords; no rectangle holds 50");

// GF(256) with x^8 + x^5 + x^3 + x^2 + 1 (0x12D), the generator's roots from alpha^1 (ISO/IEC 16022
// annex E).
constexpr Gf256 Gf = MakeGf256(0x12D);
static_assert(Gf.exp[8] == 0x2D, "alpha^8 = x^5 + x^3 + x^2 + 1");

// Each size's generator polynomial, the logarithms of its coefficients, worked out at compile time.
struct Generators {
    uint8_t logs[DmSizeCount][RsMostCount];
};

constexpr Generators MakeGenerators()
{
    Generators g{};
    for (int k = 0; k < DmSizeCount; ++k) {
        RsGenerator(Gf, DmSizes[k].ecc / DmSizes[k].blocks, 1, g.logs[k]);
    }
    return g;
}

constexpr Generators SizeGenerators = MakeGenerators();

// Whether the products' table pays for itself on data codewords of count error correction
// codewords a block: the remainder by logarithms costs some eight instructions a codeword of each,
// the table some four a word of each of its rows once and of each row a data codeword adds.
bool ProductsPay(int data, int count)
{
    const int words = (count + 7) / 8;
    return data * (count * 8 + 8) > 8 * count * 4 + 247 * (words * 4 + 4) + data * (words * 4 + 10);
}

// The 253-state randomised pad codeword at position (1 from the first codeword) of annex B.
uint8_t Pad(int position)
{
    const int pseudo = 149 * position % 253 + 1, value = 129 + pseudo;
    return static_cast<uint8_t>(value <= 254 ? value : value - 254);
}

// The mapping matrix, a cell a module: the module (uint8_t: 1 dark, 0 light) or, in a table made at
// compile time, where it comes from (uint16_t: its codeword's position x 8 + its bit from the most
// significant, or the fixed pattern's FixedLight and FixedDark after the tabled sizes' most
// codewords' bits); unplaced where annex F has put none yet.
template <typename Cell> struct MappingOf {
    int rows, columns;
    Cell* cells;
    const uint8_t* codewords; // the modules' codewords, none for where they come from
};

using Mapping = MappingOf<uint8_t>;

constexpr uint8_t Unplaced = 2;
// The most codewords of a size whose placement is tabled (12 x 26's 30).
constexpr int TabledMostCodewords = 30;
constexpr uint16_t FixedLight = 8 * TabledMostCodewords, FixedDark = FixedLight + 1, UnplacedFrom = 0xFFFF;

template <typename Cell> constexpr Cell UnplacedCell()
{
    return static_cast<Cell>(sizeof(Cell) == 1 ? Unplaced : UnplacedFrom);
}

// The cell of bit (1 the most significant) of the codeword at pos.
template <typename Cell> constexpr Cell CellOf(const MappingOf<Cell>& m, int pos, int bit)
{
    if constexpr (sizeof(Cell) == 1) {
        return static_cast<Cell>(m.codewords[pos] >> (8 - bit) & 1);
    } else {
        return static_cast<Cell>(pos * 8 + bit - 1);
    }
}

template <typename Cell> constexpr void PutModule(MappingOf<Cell>* m, int row, int column, int pos, int bit)
{
    if (row < 0) {
        row += m->rows;
        column += 4 - (m->rows + 4) % 8;
    }
    if (column < 0) {
        column += m->columns;
        row += 4 - (m->columns + 4) % 8;
    }
    m->cells[row * m->columns + column] = CellOf(*m, pos, bit);
}

// Each codeword's bits from the most significant, a module each: the rows of its utah, two and
// three and three modules.
constexpr ModuleBytes CodewordBits = MakeModuleBytes(true);
static_assert(CodewordBits.of[0x81][0] == 1 && CodewordBits.of[0x81][7] == 1 && CodewordBits.of[0x81][1] == 0,
              "the most significant bit first");

// The eight modules of a codeword in their usual L shape (annex F, "utah") at (row, column), some
// wrapping round the matrix.
template <typename Cell> constexpr void PutWrappedUtah(MappingOf<Cell>* m, int row, int column, int pos)
{
    constexpr int Offsets[8][2] = {
        {-2, -2},
        {-2, -1},
        {-1, -2},
        {-1, -1},
        {-1, 0 },
        {0,  -2},
        {0,  -1},
        {0,  0 }
    };
    for (int bit = 1; bit <= 8; ++bit) {
        PutModule(m, row + Offsets[bit - 1][0], column + Offsets[bit - 1][1], pos, bit);
    }
}

template <typename Cell> constexpr void PutUtah(MappingOf<Cell>* m, int row, int column, int pos)
{
    if constexpr (sizeof(Cell) == 1) {
        if (row >= 2 && column >= 2) { // inside: no module wraps round
            uint8_t* dark = m->cells + (row - 2) * m->columns + column - 2;
            const uint8_t* bits = CodewordBits.of[m->codewords[pos]];
            std::memcpy(dark, bits, 2);
            std::memcpy(dark + m->columns, bits + 2, 3);
            std::memcpy(dark + 2 * m->columns, bits + 5, 3);
            return;
        }
    }
    PutWrappedUtah(m, row, column, pos);
}

// The four corner shapes of annex F, their modules' rows and columns (negative: from the end).
// clang-format off
constexpr int Corners[4][8][2] = {
    {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
    {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}},
    {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
    {{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}},
};

// clang-format on

template <typename Cell> constexpr void PutCorner(MappingOf<Cell>* m, int corner, int pos)
{
    for (int bit = 1; bit <= 8; ++bit) {
        const int row = Corners[corner][bit - 1][0], column = Corners[corner][bit - 1][1];
        PutModule(m, row < 0 ? m->rows + row : row, column < 0 ? m->columns + column : column, pos, bit);
    }
}

template <typename Cell> constexpr bool Placed(const MappingOf<Cell>& m, int row, int column)
{
    return m.cells[row * m.columns + column] != UnplacedCell<Cell>();
}

// The fixed pattern of the 2 x 2 corner no codeword takes, where one is left: dark on its diagonal.
template <typename Cell> constexpr void PutFixedCorner(MappingOf<Cell>* m)
{
    const int rows = m->rows, columns = m->columns;
    const Cell dark = static_cast<Cell>(sizeof(Cell) == 1 ? 1 : FixedDark);
    const Cell light = static_cast<Cell>(sizeof(Cell) == 1 ? 0 : FixedLight);
    if (!Placed(*m, rows - 1, columns - 1)) {
        m->cells[(rows - 1) * columns + columns - 1] = m->cells[(rows - 2) * columns + columns - 2] = dark;
        m->cells[(rows - 1) * columns + columns - 2] = m->cells[(rows - 2) * columns + columns - 1] = light;
    }
}

// Annex F: the codewords in diagonal sweeps up and down the mapping matrix, the corner shapes
// where a sweep meets the edge, the fixed pattern in a corner left unfilled.
template <typename Cell> constexpr void Place(MappingOf<Cell>* m)
{
    const int rows = m->rows, columns = m->columns;
    int pos = 0, row = 4, column = 0;
    do {
        if (row == rows && column == 0) {
            PutCorner(m, 0, pos++);
        }
        if (row == rows - 2 && column == 0 && columns % 4 != 0) {
            PutCorner(m, 1, pos++);
        }
        if (row == rows - 2 && column == 0 && columns % 8 == 4) {
            PutCorner(m, 2, pos++);
        }
        if (row == rows + 4 && column == 2 && columns % 8 == 0) {
            PutCorner(m, 3, pos++);
        }
        do { // up and to the right
            if (row < rows && column >= 0 && !Placed(*m, row, column)) {
                PutUtah(m, row, column, pos++);
            }
            row -= 2;
            column += 2;
        } while (row >= 0 && column < columns);
        row += 1;
        column += 3;
        do { // down and to the left
            if (row >= 0 && column < columns && !Placed(*m, row, column)) {
                PutUtah(m, row, column, pos++);
            }
            row += 2;
            column -= 2;
        } while (row < rows && column >= 0);
        row += 3;
        column += 1;
    } while (row < rows || column < columns);
    PutFixedCorner(m);
}

// Where each module of the smallest sizes' mapping matrices comes from, placed at compile time:
// 10 x 10 to 12 x 26, of at most 240 modules, where most codewords wrap round.
constexpr int TabledSizes = 7;

struct PlacementTable {
    int start[TabledSizes + 1];
    uint16_t from[64 + 100 + 96 + 144 + 168 + 196 + 240];
};

constexpr PlacementTable MakePlacement()
{
    PlacementTable t{};
    for (int k = 0; k < TabledSizes; ++k) {
        const DmSize& s = DmSizes[k];
        const int rows = s.regionRows * s.regionsDown, columns = s.regionColumns * s.regionsAcross;
        t.start[k + 1] = t.start[k] + rows * columns;
        for (int i = t.start[k]; i < t.start[k + 1]; ++i) {
            t.from[i] = UnplacedFrom;
        }
        MappingOf<uint16_t> m = {rows, columns, t.from + t.start[k], nullptr};
        Place(&m);
    }
    return t;
}

constexpr PlacementTable Placement = MakePlacement();

// Whether each module comes from a bit of its size's codewords or the fixed pattern.
constexpr bool EveryModulePlaced()
{
    for (int k = 0; k < TabledSizes; ++k) {
        for (int i = Placement.start[k]; i < Placement.start[k + 1]; ++i) {
            const int from = Placement.from[i];
            if (from >= 8 * (DmSizes[k].data + DmSizes[k].ecc) && from != FixedLight && from != FixedDark) {
                return false;
            }
        }
    }
    return Placement.start[TabledSizes] == sizeof Placement.from / sizeof Placement.from[0];
}

static_assert(EveryModulePlaced() && Placement.from[Placement.start[2] - 1] == FixedDark &&
                  Placement.from[Placement.start[1] - 1] != FixedDark &&
                  DmSizes[TabledSizes - 1].data + DmSizes[TabledSizes - 1].ecc == TabledMostCodewords,
              "the table fills each matrix, 12 x 12's with the fixed pattern, 10 x 10's without");

// The modules of a tabled size's mapping matrix (its index k in DmSizes) from its codewords, each
// codeword's bits laid out a module each first.
void PlaceByTable(int k, const uint8_t* codewords, uint8_t* dark)
{
    uint8_t bits[FixedDark + 1];
    for (int c = 0; c < DmSizes[k].data + DmSizes[k].ecc; ++c) {
        std::memcpy(bits + 8 * c, CodewordBits.of[codewords[c]], 8);
    }
    bits[FixedLight] = 0;
    bits[FixedDark] = 1;
    const uint16_t* from = Placement.from + Placement.start[k];
    const int modules = Placement.start[k + 1] - Placement.start[k];
    int i = 0;
    for (; i + 4 <= modules; i += 4) { // four a turn: the loop's own steps cost as much as a module
        dark[i] = bits[from[i]];
        dark[i + 1] = bits[from[i + 1]];
        dark[i + 2] = bits[from[i + 2]];
        dark[i + 3] = bits[from[i + 3]];
    }
    for (; i < modules; ++i) {
        dark[i] = bits[from[i]];
    }
}

// A region row's modules, at least eight, from in to out: eight at a time, the last eight where they
// end (over some copied already), so that neither side is passed.
void CopyRegionRow(uint8_t* out, const uint8_t* in, int count)
{
    for (int k = 0; k + 8 < count; k += 8) {
        std::memcpy(out + k, in + k, 8);
    }
    std::memcpy(out + count - 8, in + count - 8, 8);
}

constexpr bool RegionsEightWide()
{
    for (const DmSize& size : DmSizes) {
        if (size.regionColumns < 8) {
            return false;
        }
    }
    return true;
}
static_assert(RegionsEightWide(), "every region row is copied eight modules at a time");

// Dark at even columns, the top edge of a region for as many columns as the widest symbol has.
struct AlternateRow {
    uint8_t modules[144];
};

constexpr AlternateRow MakeAlternateRow()
{
    AlternateRow row = {};
    for (int x = 0; x < 144; x += 2) {
        row.modules[x] = 1;
    }
    return row;
}

constexpr AlternateRow Alternate = MakeAlternateRow();

// The symbol's modules: each data region of the mapping matrix inside its finder, solid left and
// below, alternating above (dark at even columns) and right (dark at even rows of the mapping).
void PutRegions(const Mapping& m, DmSymbol* symbol)
{
    const DmSize& s = *symbol->size;
    static_assert(sizeof Alternate.modules >= DmSizes[DmSizeCount - 1].columns, "the widest top edge");
    const int height = s.regionRows + 2, width = s.regionColumns + 2;
    for (int y = 0; y < s.rows; ++y) {
        uint8_t* out = symbol->modules + y * s.columns;
        const int inRow = y % height;
        if (inRow == 0 || inRow == height - 1) { // a region's top edge, or its bottom
            inRow == 0 ? static_cast<void>(std::memcpy(out, Alternate.modules, static_cast<size_t>(s.columns)))
                       : static_cast<void>(std::memset(out, 1, static_cast<size_t>(s.columns)));
            continue;
        }
        const int row = y / height * s.regionRows + inRow - 1;
        const uint8_t* in = m.cells + row * m.columns;
        for (int region = 0; region < s.regionsAcross; ++region) {
            out[0] = 1;
            CopyRegionRow(out + 1, in, s.regionColumns);
            out[width - 1] = static_cast<uint8_t>(row % 2 == 0);
            out += width;
            in += s.regionColumns;
        }
    }
}

} // namespace

void DmErrorCorrection(const DmSize& size, DmScratch* scratch, uint8_t* codewords)
{
    const int count = size.ecc / size.blocks;
    const uint8_t* logs = SizeGenerators.logs[0];
    for (int k = 0; k < DmSizeCount; ++k) { // the generator of a size with as many a block
        if (DmSizes[k].ecc / DmSizes[k].blocks == count) {
            logs = SizeGenerators.logs[k];
            break;
        }
    }
    const bool table = ProductsPay(size.data, count);
    static_assert(DmSizes[DmSizeCount - 1].data / DmSizes[DmSizeCount - 1].blocks + 1 <= RsMostBlock,
                  "a block's data fits the window");
    const RsProducts& products = scratch->products;
    if (table) {
        RsProductsOf(Gf, count, logs, &scratch->products);
    }
    uint8_t* block = scratch->block;
    for (int b = 0; b < size.blocks; ++b) {
        uint8_t ecc[RsMostCount];
        int n = 0;
        for (int i = b; i < size.data; i += size.blocks) {
            block[n++] = codewords[i];
        }
        if (table) {
            RsRemainderOfProducts(products, block, n, count, ecc);
        } else {
            RsRemainder(Gf, block, n, count, logs, ecc);
        }
        // The 144 x 144 symbol's error correction codewords begin with those of its two shorter
        // blocks, as its reference decoding reads them.
        const int slot = size.rows == 144 ? (b + 2) % size.blocks : b;
        for (int k = 0; k < count; ++k) {
            codewords[size.data + slot + k * size.blocks] = ecc[k];
        }
    }
}

const DmSizesByCount DmSizeOfCount = MakeSizesByCount();

int DmSymbolOf(const uint8_t* data, int count, DmShape shape, DmScratch* scratch, DmSymbol* symbol)
{
    const DmSize* size = DmSizeFor(count, shape);
    if (size == nullptr) {
        return 0;
    }
    uint8_t* codewords = scratch->codewords;
    std::memmove(codewords, data, static_cast<size_t>(count));
    for (int k = count; k < size->data; ++k) {
        codewords[k] = k == count ? 129 : Pad(k + 1);
    }
    DmErrorCorrection(*size, scratch, codewords);
    static_assert(sizeof DmScratch::dark >= 132 * 132, "144 x 144 maps 132 x 132 modules");
    Mapping m = {size->regionRows * size->regionsDown, size->regionColumns * size->regionsAcross,
                 scratch->dark, codewords};
    const int k = static_cast<int>(size - DmSizes);
    if (k < TabledSizes) {
        PlaceByTable(k, codewords, m.cells);
    } else {
        std::memset(m.cells, Unplaced, static_cast<size_t>(m.rows * m.columns));
        Place(&m);
    }
    symbol->size = size;
    PutRegions(m, symbol);
    return 1;
}
