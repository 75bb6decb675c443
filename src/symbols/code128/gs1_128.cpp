// GS1-128: element strings in Code 128 after FNC1 in first position, FNC1 after each field that is
// not of predefined length but the last (GS1, section 5.4), the AIs in parentheses
// below.
#include "symbols/code128/code128.h"
#include "symbols/gs1/gs1.h"

namespace {

// The symbol character values of a GS1-128 text, and its message; 0 when it is none.
int Values(const char* text, Gs1Message* message, int* values)
{
    Gs1Reading reading;
    uint16_t characters[Gs1MostText + Gs1MostElements + 1];
    if (Gs1Read(text, message, &reading) != Gs1Fine || Gs1DataLength(*message) > Gs1_128MostData) {
        return 0;
    }
    characters[0] = Code128Fnc1Character; // FNC1 in first position: GS1-128
    const int n = Gs1Characters(*message, Code128Fnc1Character, characters + 1);
    return Code128ValuesOf(characters, n + 1, values);
}

} // namespace

int Gs1_128Values(const char* text, int* values)
{
    Gs1Message message;
    return Values(text, &message, values);
}

int Gs1_128TextValid(const char* text)
{
    int values[Code128MostValues];
    return Gs1_128Values(text, values) != 0 ? 1 : 0;
}

int Gs1_128Modules(const char* text)
{
    int values[Code128MostValues];
    int count = Gs1_128Values(text, values);
    return count == 0 ? 0 : 11 * count + 13;
}

int PaintGs1_128(HDC dc, const char* text, const RECT* layout, int labelHeight)
{
    Gs1Message message;
    int values[Code128MostValues];
    int count = Values(text, &message, values);
    if (count == 0) {
        return 0;
    }
    char shown[Gs1MostText + 3 * Gs1MostElements];
    int length = Gs1Shown(message, shown, static_cast<int>(sizeof shown));
    return PaintCode128Values(dc, values, count, layout, labelHeight, shown, length);
}
