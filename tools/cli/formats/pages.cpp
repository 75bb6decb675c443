// EPS and PDF written by the tool itself: the records of the library's metafile as filled
// rectangles and text in a standard face named, not embedded. The geometry is the same words in
// both languages (the EPS defines PDF's operators it uses); a label is shown by stringwidth at
// print time in the EPS, and placed by the face's advances in the PDF.
// SPDX-License-Identifier: Apache-2.0
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/encode.h"
#include "formats/page_writer.h"
#include "formats/player.h"

namespace {

// A face of the picture: the standard face's name and, in an EPS, the em it was made at.
struct PageFont {
    const char* face;
    double em;
};

class PageSink final : public PictureSink {
  public:
    PageSink(TextBytes* out, const PageFrame& frame, bool eps) : out_(out), frame_(frame), eps_(eps) {}

    void SetWindow(const Window& w) override
    {
        window_ = w;
        placed_ = false;
    }

    // Bars are gathered into one path and filled at once: a wide bar the library draws as
    // several touching ones then has no light seams where a renderer smooths each edge.
    void Bar(int x, int y, int width, int height) override
    {
        Place();
        PutInt(out_, x);
        PutChar(out_, ' ');
        PutInt(out_, y);
        PutChar(out_, ' ');
        PutInt(out_, width);
        PutChar(out_, ' ');
        PutInt(out_, height);
        Put(out_, " re\n");
        bars_ = true;
    }

    void Label(int x, int y, const std::string& text, const LabelFont& f, unsigned int align) override
    {
        const LabelFace& face = FaceOf(f);
        if (face.standard == nullptr) {
            needsFace = true; // the whole picture goes the embedding way
            return;
        }
        Place();
        Fill();
        const LabelAlignment at = AlignmentOf(align);
        const double baseline = at.vertical == 0  ? 0
                                : at.vertical > 0 ? -face.metrics.descent * f.Em()
                                                  : face.metrics.ascent * f.Em();
        if (eps_) {
            EpsLabel(x, y, text, FontOf(face.standard, f.Em()), f.escapement, baseline, at.horizontal);
            return;
        }
        const double advance = AdvanceOf(face.metrics, text) * f.Em();
        const double start = at.horizontal == 0 ? -advance / 2 : at.horizontal > 0 ? -advance : 0;
        double cosine = 0, sine = 0;
        Turned(-f.escapement, &cosine, &sine);
        PdfLabel(x, y, text, FontOf(face.standard, 0), f.Em(), cosine, sine, start, baseline);
    }

    // The bars gathered so far, filled.
    void Fill()
    {
        if (bars_) {
            Put(out_, "f\n");
            bars_ = false;
        }
    }

    // Ends the picture's drawing.
    void Finish()
    {
        Fill();
        if (opened_) {
            Put(out_, "Q\n");
        }
    }

    std::vector<PageFont> fonts;
    bool needsFace = false;

  private:
    // The window's transformation, set before the first drawing after the window changed.
    void Place()
    {
        if (placed_) {
            return;
        }
        Fill();
        Put(out_, opened_ ? "Q q\n" : "q\n");
        opened_ = true;
        double matrix[6];
        WindowMatrix(frame_, window_, matrix);
        PutMatrix(out_, matrix);
        Put(out_, "cm\n");
        placed_ = true;
    }

    // The font's number among the picture's fonts, made the first time it is used.
    size_t FontOf(const char* face, double em)
    {
        for (size_t i = 0; i < fonts.size(); ++i) {
            if (std::strcmp(fonts[i].face, face) == 0 && fonts[i].em == em) {
                return i;
            }
        }
        if (eps_) {
            DefineEpsFont(face, em);
        }
        fonts.push_back(PageFont{face, em});
        return fonts.size() - 1;
    }

    // The face in code page 1252 once, then the font at em, its y turned down as the window's.
    void DefineEpsFont(const char* face, double em)
    {
        bool encoded = false;
        for (const PageFont& font : fonts) {
            encoded = encoded || std::strcmp(font.face, face) == 0;
        }
        if (!encoded) {
            Put(out_, "/");
            Put(out_, face);
            Put(out_, "-1252 /");
            Put(out_, face);
            Put(out_, " Re\n");
        }
        Put(out_, "/F");
        PutInt(out_, static_cast<long long>(fonts.size()));
        Put(out_, " /");
        Put(out_, face);
        Put(out_, "-1252 findfont [");
        PutNumber(out_, em);
        Put(out_, " 0 0 ");
        PutNumber(out_, -em);
        Put(out_, " 0 0] makefont def\n");
    }

    // The font, the label's point and its turn, then the string shown from, about or up to it.
    void EpsLabel(int x, int y, const std::string& text, size_t font, int escapement, double baseline,
                  int horizontal)
    {
        Put(out_, "F");
        PutInt(out_, static_cast<long long>(font));
        PutChar(out_, ' ');
        PutInt(out_, x);
        PutChar(out_, ' ');
        PutInt(out_, y);
        Put(out_, " P ");
        if (escapement != 0) {
            PutNumber(out_, -escapement / 10.0);
            Put(out_, " rotate ");
        }
        PutString(out_, text);
        PutChar(out_, ' ');
        PutNumber(out_, baseline);
        Put(out_, horizontal == 0 ? " C Q\n" : horizontal > 0 ? " E Q\n" : " S Q\n");
    }

    void PdfLabel(int x, int y, const std::string& text, size_t font, double em, double cosine, double sine,
                  double start, double baseline)
    {
        // Text space: em units from the aligned start on the baseline, y up again, turned.
        const double matrix[6] = {em * cosine,
                                  em * sine,
                                  em * sine,
                                  -em * cosine,
                                  x + start * cosine - baseline * sine,
                                  y + start * sine + baseline * cosine};
        Put(out_, "BT /F");
        PutInt(out_, static_cast<long long>(font));
        Put(out_, " 1 Tf ");
        PutMatrix(out_, matrix);
        Put(out_, "Tm ");
        PutString(out_, text);
        Put(out_, " Tj ET\n");
    }

    TextBytes* out_;
    PageFrame frame_;
    bool eps_;
    Window window_;
    bool placed_ = false, opened_ = false, bars_ = false;
};

} // namespace

namespace {

// The operators the picture uses, as PDF names them, and the labels' own: P sets a font and
// moves to a label's point, S, C and E show a string from, about or up to it, on the baseline
// given. Re makes a standard face's code
// page 1252 font: ISO Latin-1 with ASCII's quote, hyphen and grave, and Windows' 0x80-0x9F.
constexpr const char* EpsProlog =
    "%%BeginProlog\n"
    "20 dict begin\n"
    "/q { gsave } bind def /Q { grestore } bind def\n"
    "/cm { 6 array astore concat } bind def /g { setgray } bind def\n"
    "/re { 4 2 roll moveto exch dup 0 rlineto exch 0 exch rlineto neg 0 rlineto "
    "closepath } bind def\n"
    "/f { fill } bind def /P { q translate setfont } bind def\n"
    "/S { 0 exch moveto show } bind def\n"
    "/C { 1 index stringwidth pop -2 div exch moveto show } bind def\n"
    "/E { 1 index stringwidth pop neg exch moveto show } bind def\n"
    "/Wa ISOLatin1Encoding 256 array copy def\n"
    "Wa 39 /quotesingle put Wa 45 /hyphen put Wa 96 /grave put\n"
    "128 [/Euro /.notdef /quotesinglbase /florin /quotedblbase /ellipsis /dagger\n"
    "/daggerdbl /circumflex /perthousand /Scaron /guilsinglleft /OE /.notdef /Zcaron\n"
    "/.notdef /.notdef /quoteleft /quoteright /quotedblleft /quotedblright /bullet\n"
    "/endash /emdash /tilde /trademark /scaron /guilsinglright /oe /.notdef /zcaron\n"
    "/Ydieresis] { Wa 2 index 3 -1 roll put 1 add } forall pop\n"
    "/Re { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse "
    "} forall\n"
    "/Encoding Wa def currentdict end definefont pop } bind def\n"
    "%%EndProlog\n";

// The page's white and the ink's black, as the cairo route paints them.
void PutBackground(TextBytes* out, const PageFrame& frame)
{
    Put(out, "1 g 0 0 ");
    PutNumber(out, frame.pageWidth);
    PutChar(out, ' ');
    PutNumber(out, frame.pageHeight);
    Put(out, " re f 0 g\n");
}

// A size in points to four places, as placing programs read a high-resolution bounding box.
void PutTenThousandths(TextBytes* out, double points)
{
    const long long units = std::llround(points * 10000);
    char fraction[6] = {'.', 0, 0, 0, 0, 0};
    long long rest = units % 10000;
    for (int place = 4; place >= 1; --place, rest /= 10) {
        fraction[place] = static_cast<char>('0' + rest % 10);
    }
    PutInt(out, units / 10000);
    Put(out, fraction);
}

void PutEpsHead(TextBytes* out, const PageFrame& frame)
{
    Put(out, "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: linora\n%%LanguageLevel: 2\n%%DocumentData: Clean7Bit\n");
    // Whole points rounded out, then the exact size, which placing programs read first.
    Put(out, "%%BoundingBox: 0 0 ");
    PutInt(out, static_cast<long long>(std::ceil(frame.pageWidth)));
    PutChar(out, ' ');
    PutInt(out, static_cast<long long>(std::ceil(frame.pageHeight)));
    Put(out, "\n%%HiResBoundingBox: 0 0 ");
    PutTenThousandths(out, frame.pageWidth);
    PutChar(out, ' ');
    PutTenThousandths(out, frame.pageHeight);
    Put(out, "\n%%DocumentNeededResources: (atend)\n%%EndComments\n");
    Put(out, EpsProlog);
}

void PutEpsTail(TextBytes* out, const std::vector<PageFont>& fonts)
{
    Put(out, "showpage\nend\n%%Trailer\n%%DocumentNeededResources:");
    for (size_t i = 0; i < fonts.size(); ++i) {
        bool named = false;
        for (size_t j = 0; j < i; ++j) {
            named = named || std::strcmp(fonts[j].face, fonts[i].face) == 0;
        }
        if (!named) {
            Put(out, i == 0 ? " font " : "\n%%+ font ");
            Put(out, fonts[i].face);
        }
    }
    Put(out, "\n%%EOF\n");
}

} // namespace

namespace {

// A PDF's objects as they are written, each one's offset kept for the cross-reference table.
struct PdfObjects {
    TextBytes* out;
    std::vector<size_t> offsets; // by object number - 1

    void Begin(size_t number)
    {
        if (offsets.size() < number) {
            offsets.resize(number, 0);
        }
        offsets[number - 1] = out->length;
        PutInt(out, static_cast<long long>(number));
        Put(out, " 0 obj\n");
    }
};

// Objects 1 to 3: the catalogue, the page tree and the one page, whose fonts follow from 6 on.
void PutPdfPage(PdfObjects* pdf, const PageFrame& frame, size_t fonts)
{
    TextBytes* out = pdf->out;
    pdf->Begin(1);
    Put(out, "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    pdf->Begin(2);
    Put(out, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    pdf->Begin(3);
    Put(out, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
    PutNumber(out, frame.pageWidth);
    PutChar(out, ' ');
    PutNumber(out, frame.pageHeight);
    Put(out, "] /Contents 4 0 R /Resources << /Font <<");
    for (size_t i = 0; i < fonts; ++i) {
        Put(out, " /F");
        PutInt(out, static_cast<long long>(i));
        PutChar(out, ' ');
        PutInt(out, static_cast<long long>(6 + i));
        Put(out, " 0 R");
    }
    Put(out, " >> >> >>\nendobj\n");
}

// The fonts as PDF's standard 14 name them, in Windows' code page.
void PutPdfFonts(PdfObjects* pdf, const std::vector<PageFont>& fonts)
{
    for (size_t i = 0; i < fonts.size(); ++i) {
        pdf->Begin(6 + i);
        Put(pdf->out, "<< /Type /Font /Subtype /Type1 /BaseFont /");
        Put(pdf->out, fonts[i].face);
        Put(pdf->out, " /Encoding /WinAnsiEncoding >>\nendobj\n");
    }
}

void PutPdfTail(PdfObjects* pdf)
{
    TextBytes* out = pdf->out;
    const size_t table = out->length;
    Put(out, "xref\n0 ");
    PutInt(out, static_cast<long long>(pdf->offsets.size() + 1));
    Put(out, "\n0000000000 65535 f \n");
    for (size_t offset : pdf->offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        Put(out, entry);
    }
    Put(out, "trailer\n<< /Size ");
    PutInt(out, static_cast<long long>(pdf->offsets.size() + 1));
    Put(out, " /Root 1 0 R >>\nstartxref\n");
    PutInt(out, static_cast<long long>(table));
    Put(out, "\n%%EOF\n");
}

// Plays the metafile's records into sink and ends its drawing; false where they cannot be read.
bool Play(const Bytes& metafile, PageSink* sink)
{
    Window window;
    if (!PlayMetafile(metafile, sink, &window)) {
        return false;
    }
    sink->Finish();
    return true;
}

PageResult WriteEps(const Bytes& metafile, const PageFrame& frame, TextBytes* out)
{
    PutEpsHead(out, frame);
    PutBackground(out, frame);
    PageSink sink(out, frame, true);
    if (!Play(metafile, &sink)) {
        return PageResult::Unreadable;
    }
    PutEpsTail(out, sink.fonts);
    return sink.needsFace ? PageResult::NeedsFace : PageResult::Written;
}

PageResult WritePdf(const Bytes& metafile, const PageFrame& frame, TextBytes* out)
{
    PdfObjects pdf{out, {}};
    Put(out, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    pdf.Begin(4);
    Put(out, "<< /Length 5 0 R >>\nstream\n");
    const size_t start = out->length;
    PutBackground(out, frame);
    PageSink sink(out, frame, false);
    if (!Play(metafile, &sink)) {
        return PageResult::Unreadable;
    }
    const size_t length = out->length - start;
    Put(out, "\nendstream\nendobj\n");
    pdf.Begin(5);
    PutInt(out, static_cast<long long>(length));
    Put(out, "\nendobj\n");
    PutPdfPage(&pdf, frame, sink.fonts.size());
    PutPdfFonts(&pdf, sink.fonts);
    PutPdfTail(&pdf);
    return sink.needsFace ? PageResult::NeedsFace : PageResult::Written;
}

} // namespace

PageResult PageFromMetafile(const Bytes& metafile, double widthMm, double heightMm, bool eps, Bytes* file,
                            int rotate)
{
    file->clear();
    TextBytes out = AppendingTo(file);
    const PageFrame frame = FrameOf(widthMm, heightMm, rotate);
    const PageResult result = eps ? WriteEps(metafile, frame, &out) : WritePdf(metafile, frame, &out);
    out.length = result == PageResult::Written ? out.length : 0;
    Finish(&out);
    return result;
}
