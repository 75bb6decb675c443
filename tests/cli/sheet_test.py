#!/usr/bin/python3
# linora sheet as a user runs it: every template's geometry read back from its PDF (the text's
# place by pdftotext -bbox, the symbols' by a raster of pdftoppm) against the makers' figures, every
# label decoded by zxing-cpp, refused lines leaving no hole, --skip, a roll's ZPL decoded back, and
# single pictures turned by --rotate.
# sheet_test.py TOOL
# SPDX-License-Identifier: Apache-2.0
import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile

import zxingcpp
from PIL import Image, ImageOps

TOOL = sys.argv[1]
WORK = tempfile.mkdtemp()
# Its pages and their rasters are some 470 MB: gone when the test ends, however it ends.
atexit.register(shutil.rmtree, WORK, True)
FAILURES = []
IN = 25.4


def fail(what):
    FAILURES.append(what)
    print("FAILED: " + what)


def run(*args, list_text=None, name="list.csv"):
    path = os.path.join(WORK, name)
    if list_text is not None:
        with open(path, "w", encoding="utf-8") as f:
            f.write(list_text)
    done = subprocess.run([TOOL, "sheet", path] + list(args), cwd=WORK, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


# The makers' figures, written here from their templates as cited in the tool's table: page,
# label, columns, rows, top, left, pitch across, pitch down (mm).
A4, LETTER = (210, 297), (8.5 * IN, 11 * IN)
# fmt: off
TEMPLATES = [
    ("L7160", A4, 63.5, 38.1, 3, 7, 15.15, 7.2, 66.0, 38.1),
    ("L7163", A4, 99.1, 38.1, 2, 7, 15.15, 4.65, 101.6, 38.1),
    ("L7651", A4, 38.1, 21.2, 5, 13, 10.7, 4.65, 40.6, 21.2),
    ("3474", A4, 70, 37, 3, 8, 0.5, 0, 70, 37),
    ("3475", A4, 70, 36, 3, 8, 4.5, 0, 70, 36),
    ("3490", A4, 70, 36, 3, 8, 4.5, 0, 70, 36),
    ("3659", A4, 97, 42.3, 2, 6, 21.6, 8, 97, 42.3),
    ("5160", LETTER, 2.625 * IN, 1 * IN, 3, 10, 0.5 * IN, 0.1875 * IN, 2.75 * IN, 1 * IN),
    ("5163", LETTER, 4 * IN, 2 * IN, 2, 5, 0.5 * IN, 0.17 * IN, 4.16 * IN, 2 * IN),
    ("5167", LETTER, 1.75 * IN, 0.5 * IN, 4, 20, 0.5 * IN, 0.3 * IN, 2.05 * IN, 0.5 * IN),
]
# fmt: on

# A small symbol centred on the label without its label text, and the line's number at 1 mm from
# the label's left edge: the one shows where the label's centre is, the other where its edge is.
LAYOUT = """{"symbol": {"box": {"x": 0, "y": 3, "width": 0, "height": 0}, "code": "code128",
             "module": 0.25, "height": 5, "label": false},
  "texts": [{"box": {"x": 1, "y": 0.3, "width": 20, "height": 2.5}, "text": "n{line}", "size": 4}]}"""

DPI = 600


def page_images(pdf, prefix):
    subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", pdf, os.path.join(WORK, prefix)], check=True)
    return sorted(f for f in os.listdir(WORK) if f.startswith(prefix) and f.endswith(".pgm"))


def words(pdf):
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True).stdout
    found = {}
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>', out):
        found[m.group(3)] = (float(m.group(1)) * IN / 72, float(m.group(2)) * IN / 72)
    return found


def read(image, box):
    """What zxing-cpp reads in a box (mm) of a page image, with white around it as paper has."""
    px = [round(v * DPI / IN) for v in box]
    crop = image.crop(tuple(px))
    padded = ImageOps.expand(crop, border=40, fill=255)
    found = zxingcpp.read_barcode(padded)
    return found.text if found is not None and found.valid else None


def symbol_centre(image, box):
    """The centre (mm) of the dark pixels below a label's text row in a box (mm)."""
    px = [round(v * DPI / IN) for v in box]
    dark = ImageOps.invert(image.crop(tuple(px))).point(lambda v: 255 if v > 128 else 0).getbbox()
    if dark is None:
        return None
    return ((px[0] + (dark[0] + dark[2]) / 2) * IN / DPI, (px[1] + (dark[1] + dark[3]) / 2) * IN / DPI)


def check_template(t):
    name, page, width, height, cols, rows, top, left, pitch_x, pitch_y = t
    count = cols * rows
    lines = "text\n" + "".join("S%d\n" % i for i in range(count))
    with open(os.path.join(WORK, "layout.json"), "w") as f:
        f.write(LAYOUT)
    pdf = name + ".pdf"
    code, out, err = run("--template", name, "--layout", "layout.json", "-o", pdf, list_text=lines)
    if code != 0:
        return fail("%s: exit %d %s" % (name, code, err))
    info = subprocess.run(["pdfinfo", os.path.join(WORK, pdf)], capture_output=True, text=True).stdout
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    if abs(float(size.group(1)) * IN / 72 - page[0]) > 0.1 or abs(float(size.group(2)) * IN / 72 - page[1]) > 0.1:
        fail("%s: page %s" % (name, size.group(0)))
    placed = words(os.path.join(WORK, pdf))
    image = Image.open(os.path.join(WORK, page_images(os.path.join(WORK, pdf), name + "-")[0]))
    for i in range(count):
        x, y = left + (i % cols) * pitch_x, top + (i // cols) * pitch_y
        word = placed.get("n%d" % (i + 2))
        if word is None or abs(word[0] - (x + 1)) > 0.1:
            fail("%s: label %d's left edge at %s, expected %.2f mm" % (name, i, word and word[0] - 1, x))
        below = (x, y + 3, x + width, y + height)
        centre = symbol_centre(image, below)
        expected = (x + width / 2, y + 3 + (height - 3) / 2)
        if centre is None or abs(centre[0] - expected[0]) > 0.1 or abs(centre[1] - expected[1]) > 0.1:
            fail("%s: label %d's symbol centred at %s, expected %s" % (name, i, centre, expected))
        if read(image, below) != "S%d" % i:
            fail("%s: label %d reads %s" % (name, i, read(image, below)))


for template in TEMPLATES:
    check_template(template)

# The German shop's list: every fifth line's EAN has a wrong check digit. Each is reported, and the
# next good line takes its place; 5 labels already used are skipped on the first sheet.
EANS = ["4006381333931", "9780201379624", "4012345123456", "5901234123457", "9501101530003"]
rows = ["Artikel;Bezeichnung;EAN;Preis"]
good = []
for i in range(40):
    ean = EANS[i % 5] if i % 5 != 4 or i == 4 else EANS[i % 5][:-1] + "0"
    rows.append("A%04d;Bio-Vollmilch %d l;%s;%d,19" % (i, i, ean, i))
    if ean == EANS[i % 5]:
        good.append((i, ean))
code, out, err = run("--template", "L7160", "--layout", "shelf", "--skip", "5", "-o", "shop.pdf",
                     "--preview", "shop.png", list_text="\n".join(rows) + "\n", name="shop.csv")
refused = [i for i in range(40) if i % 5 == 4 and i != 4]
if code != 1 or out.strip() != "sheet: %d labels on %d sheets, %d refused" % (len(good), (len(good) + 5 + 20) // 21, len(refused)):
    fail("shop: exit %d, %s" % (code, out + err))
for i in refused:
    if "line %d: text \"%s\": EAN-13" % (i + 2, EANS[4][:-1] + "0") not in err:
        fail("shop: line %d not reported in %s" % (i + 2, err))
pages = [Image.open(os.path.join(WORK, p)) for p in page_images(os.path.join(WORK, "shop.pdf"), "shop-")]
shown = words(os.path.join(WORK, "shop.pdf"))
for k, (i, ean) in enumerate(good):
    slot = k + 5
    page, at = pages[slot // 21], slot % 21
    x, y = 7.2 + (at % 3) * 66.0, 15.15 + (at // 3) * 38.1
    if read(page, (x, y + 9, x + 63.5, y + 38.1)) != ean:
        fail("shop: label %d (line %d) reads %s, expected %s" % (slot, i + 2, read(page, (x, y + 9, x + 63.5, y + 38.1)), ean))
# At 100 %, an EAN-13's bars from the first guard bar to the last are 95 modules of 0.33 mm.
first = pages[0]
x, y = 7.2 + (5 % 3) * 66.0, 15.15 + (5 // 3) * 38.1
strip = [round(v * DPI / IN) for v in (x, y + 20, x + 63.5, y + 20.2)]
bars = ImageOps.invert(first.crop(tuple(strip))).point(lambda v: 255 if v > 128 else 0).getbbox()
if bars is None or abs((bars[2] - bars[0]) * IN / DPI - 95 * 0.33) > 0.1:
    fail("shop: the EAN-13's bars are %s px wide, not 31.35 mm" % (bars and bars[2] - bars[0]))
if "%d,19" % good[-1][0] not in shown:
    fail("shop: the last price is not shown")
if not os.path.exists(os.path.join(WORK, "shop.png")) or Image.open(os.path.join(WORK, "shop.png")).size != (1240, 1754):
    fail("shop: no preview of the first A4 sheet at 150 dpi")

def zpl_bytes(data, per_row):
    """A graphic field's bytes from ZPL II's compressed ASCII hexadecimal: G to Y count 1 to 19
    and g to z 20 to 400 of the next character, ',' zeros and '!' ones to the row's end, ':' the
    row before again."""
    rows, row, count = [], "", 0
    for c in data:
        if "G" <= c <= "Y":
            count += ord(c) - ord("F")
        elif "g" <= c <= "z":
            count += 20 * (ord(c) - ord("f"))
        elif c in ",!:":
            row = rows[-1] if c == ":" else row + ("0" if c == "," else "F") * (2 * per_row - len(row))
        else:
            row += c * max(count, 1)
            count = 0
        if len(row) >= 2 * per_row:
            rows.append(row[:2 * per_row])
            row = ""
    return bytes.fromhex("".join(rows))


# A roll's ZPL: each label one graphic field of its raster at 203 dpi, read back to pixels.
code, out, err = run("--roll", "4x6in", "--dpi", "203", "--layout", "logistic", "-o", "roll.zpl",
                     list_text="text;Von;An\n340123450000000017;Muster GmbH;Beispiel AG\n376104250021234569;A;B\n")
zpl = open(os.path.join(WORK, "roll.zpl")).read() if code == 0 else ""
fields = re.findall(r"\^XA\n\^PW(\d+)\n\^LL(\d+)\n\^FO0,0\^GFA,(\d+),(\d+),(\d+),([0-9A-Za-z,!:]+)\^FS\n\^XZ\n", zpl)
if code != 0 or len(fields) != 2:
    fail("roll.zpl: exit %d, %d labels %s" % (code, len(fields), err))
for (w, h, total, total2, per_row, data), sscc in zip(fields, ["340123450000000017", "376104250021234569"]):
    w, h, per_row = int(w), int(h), int(per_row)
    bits = zpl_bytes(data, per_row)
    if (w, h) != (812, 1218) or int(total) != per_row * h or total != total2 or len(bits) != int(total) or \
            len(data) >= len(bits):
        fail("roll.zpl: a field of %dx%d, %s bytes, %d after %d characters" % (w, h, total, len(bits), len(data)))
        continue
    image = Image.frombytes("1", (per_row * 8, h), bits).convert("L")
    found = zxingcpp.read_barcode(ImageOps.expand(ImageOps.invert(image), border=40, fill=255))
    if found is None or found.text != "00" + sscc and found.text != "(00)" + sscc and found.text != sscc:
        fail("roll.zpl: the label reads %s, expected the SSCC %s" % (found and found.text, sscc))

# The logistic label against GS1's figures: the data under their titles 7 mm high, the SSCC's
# GS1-128 in the lowest part of the label, 156 modules (start, FNC1, 10 digit pairs, check, stop)
# of 0.495 mm and bars of at least 31.75 mm.
code, out, err = run("--roll", "4x6in", "--layout", "logistic", "-o", "logistic.pdf",
                     list_text="text;Von;An\n340123450000000017;Muster GmbH;Beispiel AG\n")
placed = subprocess.run(["pdftotext", "-bbox", os.path.join(WORK, "logistic.pdf"), "-"], capture_output=True,
                        text=True).stdout
boxes = {m.group(3): (float(m.group(1)), float(m.group(2))) for m in re.finditer(
    r'<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>', placed)}
data = boxes.get("340123450000000017")
# Liberation Sans' box is 1.116 of its size from its ascent to its descent.
if code != 0 or data is None or (data[1] - data[0]) / 1.116 * IN / 72 < 7 - 0.05:
    fail("logistic: the SSCC's data is not 7 mm high: %s %s" % (data, err))
image = Image.open(os.path.join(WORK, page_images(os.path.join(WORK, "logistic.pdf"), "logistic-")[0]))
lowest = [round(v * DPI / IN) for v in (0, 60, 4 * IN, 6 * IN)]
symbol = ImageOps.invert(image.crop(tuple(lowest))).point(lambda v: 255 if v > 128 else 0).getbbox()
texts_end = max(b[1] for word, b in boxes.items() if not word.startswith("(00)")) * IN / 72
if symbol is None or symbol[1] * IN / DPI + 60 < texts_end:
    fail("logistic: the symbol is not below the texts")
else:
    top = symbol[1] * IN / DPI + 60
    row = [round(v * DPI / IN) for v in (0, top + 10, 4 * IN, top + 10.1)]
    across = ImageOps.invert(image.crop(tuple(row))).point(lambda v: 255 if v > 128 else 0).getbbox()
    column = [across[0] + 1, round(top * DPI / IN) - 5, across[0] + 3, round((top + 45) * DPI / IN)]
    first_bar = ImageOps.invert(image.crop(tuple(column))).point(lambda v: 255 if v > 128 else 0).getbbox()
    if abs((across[2] - across[0]) * IN / DPI - 156 * 0.495) > 0.1:
        fail("logistic: the GS1-128 is %.2f mm wide, not 156 x 0.495 mm" % ((across[2] - across[0]) * IN / DPI))
    if (first_bar[3] - first_bar[1]) * IN / DPI < 31.75 - 0.05:
        fail("logistic: the bars are %.2f mm tall" % ((first_bar[3] - first_bar[1]) * IN / DPI))

# The pharmacy layout's lines are the element strings' data under healthcare's data titles, beside
# the GS1 DataMatrix that holds them.
code, out, err = run("--template", "L7163", "--layout", "pharmacy", "-o", "pharmacy.pdf",
                     list_text="text\n(01)09501101530003(17)261231(10)ABC123(21)SN0042\n(01)09501101530003(10)B2\n")
lines = subprocess.run(["pdftotext", "-layout", os.path.join(WORK, "pharmacy.pdf"), "-"], capture_output=True,
                       text=True).stdout
for line in ["GTIN: 09501101530003", "EXP: 2026-12-31", "BATCH/LOT: ABC123", "SN: SN0042", "BATCH/LOT: B2"]:
    if line not in lines:
        fail("pharmacy: no line '%s' in %s %s" % (line, lines, err))
if code != 0 or lines.count("EXP:") != 1 or lines.count("SN:") != 1:
    fail("pharmacy: the second pack's missing AIs are not left out: %s" % lines)
image = Image.open(os.path.join(WORK, page_images(os.path.join(WORK, "pharmacy.pdf"), "pharmacy-")[0]))
found = zxingcpp.read_barcode(ImageOps.expand(image.crop((0, 0, 2400, 1200)), border=40, fill=255))
if found is None or found.text != "01095011015300031726123110ABC123\x1d21SN0042" and \
        found.text != "01095011015300031726123110ABC12321SN0042":
    fail("pharmacy: the DataMatrix reads %r" % (found and found.text))

# A roll as PNG at 300 dpi: 4 x 6 inches are 1200 x 1800 dots a label.
code, out, err = run("--roll", "4x6in", "--dpi", "300", "-o", "roll.png", list_text="text\n4006381333931\n")
if code != 0 or Image.open(os.path.join(WORK, "roll.png")).size != (1200, 1800):
    fail("roll.png: exit %d %s" % (code, err))

# A symbol larger than its label refuses its line, never shrunk; a broken layout says where.
code, out, err = run("--grid", "2x2", "--label", "30x20", "-o", "small.pdf", list_text="text\n4006381333931\n")
if code != 1 or "the symbol is 37.29 x 25.93 mm at its size" not in err:
    fail("small label: exit %d %s" % (code, err))
# With --fit it is drawn smaller until it fits, and still reads: an EAN-13 at 100 % and a GS1-128 at
# 0.33 mm on labels of 34 x 24 mm, centred on A4.
code, out, err = run("--grid", "2x1", "--label", "34x24", "--fit", "-o", "fit.pdf",
                     list_text="text\n4006381333931\n(01)09501101530003(10)ABC\n")
image = Image.open(os.path.join(WORK, page_images(os.path.join(WORK, "fit.pdf"), "fit-")[0]))
top = (297 - 24) / 2
reads = [read(image, ((210 - 68) / 2 + i * 34, top, (210 - 68) / 2 + i * 34 + 34, top + 24)) for i in range(2)]
if code != 0 or reads != ["4006381333931", "010950110153000310ABC"]:
    fail("--fit: exit %d, reads %s %s" % (code, reads, err))
with open(os.path.join(WORK, "bad.json"), "w") as f:
    f.write('{"symbol": {"box": {"x": 1}},\n "texts": [{"size": "big"}]}')
code, out, err = run("--template", "L7160", "--layout", "bad.json", "-o", "bad.pdf", list_text="text\nA\n")
if code != 2 or "line 2, column 21: \"size\" is a number from 1 to 200" not in err:
    fail("bad layout: exit %d %s" % (code, err))

# --rotate turns a single picture clockwise in every format that can: its sides swap for 90 and 270,
# and zxing-cpp finds the symbol turned as far (rsvg-convert and pdftoppm raster the vectors).
for fmt in ["png", "svg", "pdf"]:
    for degrees in [0, 90, 180, 270]:
        name = os.path.join(WORK, "turned%d.%s" % (degrees, fmt))
        done = subprocess.run([TOOL, fmt, name, "4006381333931", "--rotate", str(degrees)], capture_output=True)
        raster = name + ".png"
        if fmt == "svg":
            subprocess.run(["rsvg-convert", name, "-o", raster], check=True)
        elif fmt == "pdf":
            subprocess.run(["pdftoppm", "-r", "200", "-png", "-singlefile", name, name], check=True)
        else:
            raster = name
        image = Image.open(raster).convert("L")
        found = zxingcpp.read_barcode(ImageOps.expand(image, border=30, fill=255))
        tall = image.size[1] > image.size[0]
        if done.returncode != 0 or found is None or found.text != "4006381333931" or \
                found.orientation % 360 != degrees or tall != (degrees in (90, 270)):
            fail("%s --rotate %d: %s, %s" % (fmt, degrees, image.size, found and found.orientation))

# A turned symbol on a label: an EAN-13 at 100 % (37.29 x 25.93 mm) fits a standing 40 x 60 mm label
# only turned, and reads so from the PDF and the ZPL alike.
for out_name in ["turned.pdf", "turned.zpl"]:
    code, out, err = run("--roll", "40x60", "--rotate", "90", "--dpi", "300", "-o", out_name,
                         list_text="text\n4006381333931\n")
    if out_name.endswith(".pdf"):
        image = Image.open(os.path.join(WORK, page_images(os.path.join(WORK, out_name), "turned-")[0]))
    else:
        field = re.search(r"\^GFA,(\d+),\d+,(\d+),([0-9A-Za-z,!:]+)\^FS", open(os.path.join(WORK, out_name)).read())
        per_row = int(field.group(2))
        image = ImageOps.invert(Image.frombytes("1", (per_row * 8, int(field.group(1)) // per_row),
                                                zpl_bytes(field.group(3), per_row)).convert("L"))
    found = zxingcpp.read_barcode(ImageOps.expand(image, border=40, fill=255))
    if code != 0 or found is None or found.text != "4006381333931" or found.orientation % 360 != 90:
        fail("%s: exit %d, reads %s %s" % (out_name, code, found and found.text, err))

if FAILURES:
    sys.exit(1)
print("sheets: every template's geometry and labels, the shop's list, skip, ZPL and PNG rolls, turns")
