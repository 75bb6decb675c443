// GS1's content rules of an AI's components, one a linter of the Barcode Syntax Dictionary, with
// the code lists they look up.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "checks/checks.h"
#include "symbols/gs1/gs1.h"

namespace {

// clang-format off

// ISO 3166-1 numeric country codes, ascending, three digits each.
constexpr char Countries[] =
    "004008010012016020024028031032036040044048050051052056060064068070072074076084086090092096"
    "100104108112116120124132136140144148152156158162166170174175178180184188191192196"
    "203204208212214218222226231232233234238239242246248250254258260262266268270275276288292296"
    "300304308312316320324328332334336340344348352356360364368372376380384388392398"
    "400404408410414417418422426428430434438440442446450454458462466470474478480484492496498499"
    "500504508512516520524528531533534535540548554558562566570574578580581583584585586591598"
    "600604608612616620624626630634638642643646652654659660662663666670674678682686688690694"
    "702703704705706710716724728729732740744748752756760762764768772776780784788792795796798"
    "800804807818826831832833834840850854858860862876882887894";

// ISO 3166-1 alpha-2 country codes, ascending, two letters each.
constexpr char CountriesAlpha2[] =
    "ADAEAFAGAIALAMAOAQARASATAUAWAXAZBABBBDBEBFBGBHBIBJBLBMBNBOBQBRBSBTBVBWBYBZ"
    "CACCCDCFCGCHCICKCLCMCNCOCRCUCVCWCXCYCZDEDJDKDMDODZECEEEGEHERESETFIFJFKFMFOFR"
    "GAGBGDGEGFGGGHGIGLGMGNGPGQGRGSGTGUGWGYHKHMHNHRHTHUIDIEILIMINIOIQIRISITJEJMJOJP"
    "KEKGKHKIKMKNKPKRKWKYKZLALBLCLILKLRLSLTLULVLYMAMCMDMEMFMGMHMKMLMMMNMOMPMQMRMSMTMUMVMWMXMYMZ"
    "NANCNENFNGNINLNONPNRNUNZOMPAPEPFPGPHPKPLPMPNPRPSPTPWPYQARERORSRURW"
    "SASBSCSDSESGSHSISJSKSLSMSNSOSRSSSTSVSXSYSZTCTDTFTGTHTJTKTLTMTNTOTRTTTVTWTZ"
    "UAUGUMUSUYUZVAVCVEVGVIVNVUWFWSYEYTZAZMZW";

// ISO 4217 numeric currency codes, ascending, three digits each.
constexpr char Currencies[] =
    "008012032036044048050051052060064068072084090096104108116124132136144152156170174188191192"
    "203208214222230232238242262270292320324328332340344348352356360364368376388392398"
    "400404408410414417418422426430434446454458462480484496498504512516524532533548554558566578586590598"
    "600604608634643646654682690694702704706710728748752756760764776780784788"
    "800807818826834840858860882886901925927928929930931932933934936938940941943944946947948949"
    "950951952953955956957958959960961962963964965967968969970971972973975976977978979"
    "980981984985986990994997999";

// GS1's PackageTypeCode list (UN/ECE Recommendation 21 with GS1's additions), ascending, each
// code of one to three characters followed by a space.
constexpr char PackageTypes[] =
    "1A 1B 1D 1F 1G 1W 200 201 202 203 204 205 206 210 211 212 2C 3A 3H 43 44 4A 4B 4C 4D 4F 4G 4H "
    "5H 5L 5M 6H 6P 7A 7B 8 8A 8B 8C 9 AA AB AC AD AF AG AH AI AJ AL AM AP APE AT AV "
    "B4 BB BC BD BE BF BG BGE BH BI BJ BK BL BM BME BN BO BP BQ BR BRI BS BT BU BV BW BX BY BZ "
    "CA CB CBL CC CCE CD CE CF CG CH CI CJ CK CL CM CN CO CP CQ CR CS CT CU CV CW CX CY CZ "
    "DA DB DC DG DH DI DJ DK DL DM DN DP DPE DR DS DT DU DV DW DX DY E1 E2 E3 EC ED EE EF EG EH EI EN "
    "FB FC FD FE FI FL FO FOB FP FPE FR FT FW FX GB GI GL GR GU GY GZ HA HB HC HG HN HR "
    "IA IB IC ID IE IF IG IH IK IL IN IZ JB JC JG JR JT JY KG KI LAB LE LG LT LU LV LZ "
    "MA MB MC ME MPE MR MS MT MW MX NA NE NF NG NS NT NU NV OA OB OC OD OE OF OK OPE OT OU "
    "P2 PA PAE PB PC PD PE PF PG PH PI PJ PK PL PLP PN PO POP PP PPE PR PT PU PUE PV PX PY PZ "
    "QA QB QC QD QF QG QH QJ QK QL QM QN QP QQ QR QS RB1 RB2 RB3 RCB RD RG RJ RK RL RO RT RZ "
    "S1 SA SB SC SD SE SEC SH SI SK SL SM SO SP SS ST STL SU SV SW SX SY SZ "
    "T1 TB TC TD TE TEV TG THE TI TK TL TN TO TR TRE TS TT TTE TU TV TW TWE TY TZ UC UN UUE "
    "VA VG VI VK VL VN VO VP VQ VR VS VY WA WB WC WD WF WG WH WJ WK WL WM WN WP WQ WR WRP WS WT WU WV WW WX WY WZ "
    "X11 X12 X15 X16 X17 X18 X19 X20 X3 XA XB XC XD XF XG XH XJ XK "
    "YA YB YC YD YF YG YH YJ YK YL YM YN YP YQ YR YS YT YV YW YX YY YZ "
    "ZA ZB ZC ZD ZF ZG ZH ZJ ZK ZL ZM ZN ZP ZQ ZR ZS ZT ZU ZV ZW ZX ZY ZZ ";

// clang-format on

constexpr int Length(const char* text)
{
    int n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

// Codes of a fixed width, ascending: every code is width characters and each above the one before.
constexpr bool Ascending(const char* codes, int width)
{
    const int n = Length(codes);
    for (int k = width; k < n; k += width) {
        int order = 0;
        for (int i = 0; i < width && order == 0; ++i) {
            order = codes[k + i] - codes[k - width + i];
        }
        if (order <= 0) {
            return false;
        }
    }
    return n % width == 0;
}

static_assert(Ascending(Countries, 3) && Length(Countries) == 3 * 249, "249 numeric country codes");
static_assert(Ascending(CountriesAlpha2, 2) && Length(CountriesAlpha2) == 2 * 249, "249 alpha-2 codes");
static_assert(Ascending(Currencies, 3), "numeric currency codes, ascending");

// Whether data[0, n) is one of the codes of width characters.
bool AmongCodes(const char* codes, int width, const char* data, int n)
{
    if (n != width) {
        return false;
    }
    for (const char* code = codes; *code != '\0'; code += width) {
        if (std::strncmp(code, data, static_cast<size_t>(width)) == 0) {
            return true;
        }
    }
    return false;
}

// Whether data[0, n) is one of the space-ended codes.
bool AmongWords(const char* words, const char* data, int n)
{
    for (const char* word = words; *word != '\0'; word = std::strchr(word, ' ') + 1) {
        if (std::strchr(word, ' ') - word == n && std::strncmp(word, data, static_cast<size_t>(n)) == 0) {
            return true;
        }
    }
    return false;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllDigitsIn(const char* data, int n)
{
    for (int k = 0; k < n; ++k) {
        if (!IsDigit(data[k])) {
            return false;
        }
    }
    return true;
}

// The number of n digits, or -1 when one is not a digit or there are more than nine.
int Number(const char* data, int n)
{
    int value = n <= 9 ? 0 : -1;
    for (int k = 0; k < n && value >= 0; ++k) {
        value = IsDigit(data[k]) ? value * 10 + DigitValue(data[k]) : -1;
    }
    return value;
}

// A day of a year: month 1 to 12, its days with 29 February in a leap year; day 0 only where
// dayZero (a whole month).
bool ValidDay(bool leap, int month, int day, bool dayZero)
{
    constexpr int Days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 0 || (day == 0 && !dayZero)) {
        return false;
    }
    return day <= Days[month - 1] && !(month == 2 && day == 29 && !leap);
}

// YYMMDD: GS1's two-digit years lie within a century around today, so a year divisible by four
// is a leap year (2000 was one).
bool ShortDate(const char* d, int n, bool dayZero)
{
    const int year = n == 6 ? Number(d, 2) : -1;
    return year >= 0 && ValidDay(year % 4 == 0, Number(d + 2, 2), Number(d + 4, 2), dayZero);
}

// YYYYMMDD with the Gregorian calendar's leap years.
bool FullDate(const char* d, int n)
{
    const int year = n == 8 ? Number(d, 4) : -1;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return year >= 0 && ValidDay(leap, Number(d + 4, 2), Number(d + 6, 2), false);
}

// Two digits from 0 to most.
bool TwoDigitsUpTo(const char* data, int n, int most)
{
    const int value = n == 2 ? Number(data, 2) : -1;
    return value >= 0 && value <= most;
}

// GS1's check character pair of an alphanumeric key (GS1, section 7.9.5):
// each character's CSET 82 value weighted by the primes from 2 on the last, right to left, the
// sum modulo 1021 written as two characters of CSET 32, its high five bits first.
constexpr char Cset82[] =
    "!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
constexpr char Cset32[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr int Primes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,
                          41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83};
static_assert(sizeof Cset82 - 1 == 82 && sizeof Cset32 - 1 == 32, "CSET 82 and CSET 32");

bool CheckPair(const char* data, int n, int* at)
{
    const int body = n - 2;
    if (body < 1 || body > static_cast<int>(sizeof Primes / sizeof Primes[0])) {
        *at = 0;
        return false;
    }
    int sum = 0;
    for (int k = 0; k < body; ++k) {
        const char* found = data[k] == '\0' ? nullptr : std::strchr(Cset82, data[k]);
        if (found == nullptr) {
            *at = k;
            return false;
        }
        sum += static_cast<int>(found - Cset82) * Primes[body - 1 - k];
    }
    sum %= 1021;
    *at = body;
    return data[body] == Cset32[sum >> 5] && data[body + 1] == Cset32[sum & 31];
}

// A GS1 Company Prefix at offset first: at least four digits there (GS1,
// section 1.4.2: the shortest prefix GS1 assigns), as GS1's engine checks it without the prefix
// list.
bool CompanyPrefix(const char* data, int n, int first, int* at)
{
    for (int k = first; k < first + 4; ++k) {
        if (k >= n || !IsDigit(data[k])) {
            *at = k < n ? k : 0;
            return false;
        }
    }
    return true;
}

// ISO 13616 IBAN: an alpha-2 country, two check digits and the account of digits and capitals,
// at least 15 characters in all (Norway's, the shortest), the whole with its first four moved to
// the end and each letter as 10 to 35 leaving 1 modulo 97.
bool Iban(const char* data, int n, int* at)
{
    *at = 0;
    if (n < 15 || n > 34 || !AmongCodes(CountriesAlpha2, 2, data, 2) || !AllDigitsIn(data + 2, 2)) {
        return false;
    }
    int remainder = 0;
    for (int k = 0; k < n; ++k) {
        const char c = data[(k + 4) % n];
        const bool upper = c >= 'A' && c <= 'Z';
        if (!IsDigit(c) && !upper) {
            *at = (k + 4) % n;
            return false;
        }
        remainder = upper ? (remainder * 100 + (c - 'A' + 10)) % 97 : (remainder * 10 + DigitValue(c)) % 97;
    }
    *at = 2;
    return remainder == 1;
}

bool IsHex(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "%" only before two hexadecimal digits: the percent-encoding of RFC 3986, section 2.1.
bool PercentEncoded(const char* data, int n, int* at)
{
    for (int k = 0; k < n; ++k) {
        if (data[k] == '%' && (k + 2 >= n || !IsHex(data[k + 1]) || !IsHex(data[k + 2]))) {
            *at = k;
            return false;
        }
    }
    return true;
}

// Piece p of t pieces, each half of the digits: 1 <= p <= t.
bool PieceOfTotal(const char* data, int n, int* at)
{
    const int half = n / 2, piece = Number(data, half), total = Number(data + half, half);
    *at = piece < 1 ? 0 : half;
    return n % 2 == 0 && piece >= 1 && total >= 1 && piece <= total;
}

// "p/n": position p of n, digits without a leading zero, 1 <= p <= n.
bool PositionInSequence(const char* data, int n, int* at)
{
    const char* slash = static_cast<const char*>(std::memchr(data, '/', static_cast<size_t>(n)));
    *at = 0;
    if (slash == nullptr || slash == data || slash == data + n - 1) {
        return false;
    }
    const int first = static_cast<int>(slash - data);
    const int position = Number(data, first), end = Number(slash + 1, n - first - 1);
    if (position < 1 || data[0] == '0') {
        return false;
    }
    *at = first + 1;
    return end >= 1 && slash[1] != '0' && position <= end;
}

// A coupon's digits read field by field: at is where the next field begins, or the fault.
struct Coupon {
    const char* data;
    int n, at;
};

// A digit among allowed at the cursor, taken.
bool DigitAmong(Coupon* c, const char* allowed, int* digit)
{
    if (c->at >= c->n || std::strchr(allowed, c->data[c->at]) == nullptr) {
        return false;
    }
    *digit = DigitValue(c->data[c->at++]);
    return true;
}

// count more digits, taken.
bool Take(Coupon* c, int count)
{
    if (c->n - c->at < count) {
        return false;
    }
    c->at += count;
    return true;
}

// A length indicator among allowed and the field of its value plus extra digits; an indicator 9
// among allowed stands for no field where none9.
bool Field(Coupon* c, const char* allowed, int extra, bool none9 = false)
{
    int digit = 0;
    if (!DigitAmong(c, allowed, &digit)) {
        return false;
    }
    return none9 && digit == 9 ? true : Take(c, digit + extra);
}

// A purchase requirement: its length indicator 1 to 5 and value, its code (0 to 4 or 9) and its
// three-digit family code.
bool Purchase(Coupon* c)
{
    int code = 0;
    return Field(c, "12345", 0) && DigitAmong(c, "012349", &code) && Take(c, 3);
}

// The optional field of indicator at the cursor: taken, with its indicator.
bool OptionalField(Coupon* c, char indicator)
{
    const bool present = c->at < c->n && c->data[c->at] == indicator;
    c->at += present ? 1 : 0;
    return present;
}

// A coupon date YYMMDD at the cursor, taken; its offset in *date.
bool CouponDate(Coupon* c, int* date)
{
    *date = c->at;
    return c->n - c->at >= 6 && ShortDate(c->data + c->at, 6, false) && Take(c, 6);
}

// The optional fields of the North American coupon code after the first purchase, in their order
// (GS1 US, North American Coupon Application Guideline Using GS1 DataBar Expanded Symbols, AI 8110):
// 1 further rules and a second purchase with its company prefix, 2 a third purchase, 3 the
// expiration date, 4 the start date (not after the expiration), 5 a serial number, 6 the
// retailer's prefix or GLN, 9 the save value code, its item, the store coupon and do-not-multiply
// flags.
bool CouponOptions(Coupon* c)
{
    int digit = 0, expiry = -1, start = -1;
    if (OptionalField(c, '1') &&
        !(DigitAmong(c, "0123", &digit) && Purchase(c) && Field(c, "01234569", 6, true))) {
        return false;
    }
    if (OptionalField(c, '2') && !(Purchase(c) && Field(c, "01234569", 6, true))) {
        return false;
    }
    if ((OptionalField(c, '3') && !CouponDate(c, &expiry)) ||
        (OptionalField(c, '4') && !CouponDate(c, &start))) {
        return false;
    }
    if (expiry >= 0 && start >= 0 && std::strncmp(c->data + start, c->data + expiry, 6) > 0) {
        c->at = start;
        return false;
    }
    if ((OptionalField(c, '5') && !Field(c, "0123456789", 6)) ||
        (OptionalField(c, '6') && !Field(c, "1234567", 6))) {
        return false;
    }
    if (OptionalField(c, '9') && !(DigitAmong(c, "01256", &digit) && DigitAmong(c, "012", &digit) &&
                                   DigitAmong(c, "0123456789", &digit) && DigitAmong(c, "01", &digit))) {
        return false;
    }
    return c->at == c->n;
}

// The North American coupon code: its company prefix (indicator 0 to 6, six more digits), offer
// code, save value, first purchase, then the optional fields.
bool CouponCode(const char* data, int n, int* at)
{
    Coupon c{data, n, 0};
    const bool fine = AllDigitsIn(data, n) && Field(&c, "0123456", 6) && Take(&c, 6) &&
                      Field(&c, "12345", 0) && Purchase(&c);
    const bool whole = fine && CouponOptions(&c);
    *at = c.at < n ? c.at : 0;
    return whole;
}

// The positive offer file coupon (AI 8112): format 0 or 1, the funder's prefix (indicator 0 to
// 6, six more digits), the offer code and the serial number (indicator 0 to 9, six more).
bool CouponOffer(const char* data, int n, int* at)
{
    Coupon c{data, n, 0};
    int format = 0;
    const bool fine = AllDigitsIn(data, n) && DigitAmong(&c, "01", &format) && Field(&c, "0123456", 6) &&
                      Take(&c, 6) && Field(&c, "0123456789", 6) && c.at == n;
    *at = c.at < n ? c.at : 0;
    return fine;
}

bool Nothing(const char*, int, int*)
{
    return true;
}

// csum: GS1's mod-10 check digit (GS1, section 7.9.1) ends the digits.
bool CheckDigit(const char* data, int n, int* at)
{
    *at = n > 0 ? n - 1 : 0;
    return n >= 1 && AllDigitsIn(data, n) && DigitValue(data[n - 1]) == Gs1CheckDigit(data, n - 1);
}

bool Date(const char* data, int n, int*)
{
    return ShortDate(data, n, false);
}

bool DateOrDayZero(const char* data, int n, int*)
{
    return ShortDate(data, n, true);
}

bool Year4Date(const char* data, int n, int*)
{
    return FullDate(data, n);
}

bool Hour(const char* data, int n, int*)
{
    return TwoDigitsUpTo(data, n, 23);
}

bool MinuteOrSecond(const char* data, int n, int*)
{
    return TwoDigitsUpTo(data, n, 59);
}

bool HourMinute(const char* data, int n, int* at)
{
    *at = n == 4 && TwoDigitsUpTo(data, 2, 23) ? 2 : 0;
    return *at == 2 && TwoDigitsUpTo(data + 2, 2, 59);
}

bool PrefixFirst(const char* data, int n, int* at)
{
    return CompanyPrefix(data, n, 0, at);
}

bool PrefixSecond(const char* data, int n, int* at)
{
    return CompanyPrefix(data, n, 1, at);
}

bool HasNonDigit(const char* data, int n, int*)
{
    return !AllDigitsIn(data, n);
}

// Every character one of chars.
bool OnlyOf(const char* chars, const char* data, int n, int* at)
{
    for (int k = 0; k < n; ++k) {
        if (data[k] == '\0' || std::strchr(chars, data[k]) == nullptr) {
            *at = k;
            return false;
        }
    }
    return n >= 1;
}

bool Hyphen(const char* data, int n, int* at)
{
    return OnlyOf("-", data, n, at);
}

bool Zero(const char* data, int n, int* at)
{
    return OnlyOf("0", data, n, at) && n == 1;
}

bool YesNo(const char* data, int n, int* at)
{
    return OnlyOf("01", data, n, at) && n == 1;
}

// The winding direction of a roll: 0 face out, 1 face in, 9 undetermined.
bool Winding(const char* data, int n, int* at)
{
    return OnlyOf("019", data, n, at) && n == 1;
}

// ISO/IEC 5218: 0 not known, 1 male, 2 female, 9 not applicable.
bool Sex(const char* data, int n, int* at)
{
    return OnlyOf("0129", data, n, at) && n == 1;
}

// The importer index of AI 7040: one character of digits, letters, "-" and "_".
bool ImporterIndex(const char* data, int n, int* at)
{
    return OnlyOf("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_", data, n, at) && n == 1;
}

bool Country(const char* data, int n, int*)
{
    return AmongCodes(Countries, 3, data, n);
}

bool CountryOr999(const char* data, int n, int*)
{
    return AmongCodes(Countries, 3, data, n) || (n == 3 && std::strncmp(data, "999", 3) == 0);
}

bool CountryAlpha2(const char* data, int n, int*)
{
    return AmongCodes(CountriesAlpha2, 2, data, n);
}

bool Currency(const char* data, int n, int*)
{
    return AmongCodes(Currencies, 3, data, n);
}

// Degrees of latitude from the South Pole, 0 to 180 in ten-thousandths; of longitude, 0 to 360.
bool Latitude(const char* data, int n, int*)
{
    return n == 10 && AllDigitsIn(data, n) && std::strncmp(data, "1800000000", 10) <= 0;
}

bool Longitude(const char* data, int n, int*)
{
    return n == 10 && AllDigitsIn(data, n) && std::strncmp(data, "3600000000", 10) <= 0;
}

// AIDC media types (AI 7241): 01 to 10 assigned by ICCBBA, 80 to 99 for local use.
bool MediaType(const char* data, int n, int*)
{
    const int value = n == 2 ? Number(data, 2) : -1;
    return (value >= 1 && value <= 10) || value >= 80;
}

bool NonZero(const char* data, int n, int*)
{
    return AllDigitsIn(data, n) && static_cast<int>(std::strspn(data, "0")) < n;
}

bool NoZeroPrefix(const char* data, int n, int*)
{
    return n == 1 || data[0] != '0';
}

bool PackageType(const char* data, int n, int*)
{
    return AmongWords(PackageTypes, data, n);
}

using Rule = bool (*)(const char* data, int n, int* at);

// Each Gs1Check's rule, in the enumeration's order.
constexpr Rule Rules[] = {
    Nothing,        CheckDigit,         CheckPair,  Date,         DateOrDayZero, Year4Date,   Hour,
    MinuteOrSecond, MinuteOrSecond,     HourMinute, PrefixFirst,  PrefixSecond,  HasNonDigit, Hyphen,
    Iban,           ImporterIndex,      Country,    CountryOr999, CountryAlpha2, Currency,    Sex,
    Latitude,       Longitude,          MediaType,  NonZero,      NoZeroPrefix,  PackageType, PercentEncoded,
    PieceOfTotal,   PositionInSequence, Winding,    YesNo,        Zero,          CouponCode,  CouponOffer,
};
static_assert(sizeof Rules / sizeof Rules[0] == Gs1CheckCouponOffer + 1, "a rule for every check");

} // namespace

bool Gs1Passes(Gs1Check check, const char* data, int n, int* at)
{
    *at = 0;
    return Rules[check](data, n, at);
}
