#!/usr/bin/python3
"""The table document of `ledgra_pdf_bench` ("pdf/table document") written with
ReportLab, for comparing the two on one machine.

    sudo apt-get install python3-reportlab python3-fonttools
    /usr/bin/python3 benches/peers/reportlab_table.py [rows ...]

Same A4 page and 12 mm margins, the same faces (the program's own text faces,
whose PostScript outlines are turned into TrueType ones first, as ReportLab
reads only those), the same four columns, padding, rules, heading row repeated
on every page and "n/N" footer. Prints the median time per document for the
table of plain strings and for the table of paragraphs.
"""
import io
import os
import statistics
import sys
import tempfile
import time

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont as FontFile, newTable
from reportlab.lib import colors
from reportlab.lib.enums import TA_CENTER, TA_LEFT, TA_RIGHT
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas
from reportlab.platypus import Paragraph, SimpleDocTemplate, Table, TableStyle

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "fonts")


def truetype_copy(source, target):
    """Writes the font with quadratic (TrueType) outlines in place of its CFF ones."""
    font = FontFile(source)
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in font.getGlyphOrder():
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, max_err=1.0, reverse_direction=True))
        glyphs[name] = pen.glyph()
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    font["loca"] = newTable("loca")
    font["glyf"] = glyf = newTable("glyf")
    glyf.glyphOrder = font.getGlyphOrder()
    glyf.glyphs = glyphs
    font["maxp"] = maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    font["head"].glyphDataFormat = 0
    font["post"].formatType = 3.0
    font.sfntVersion = "\x00\x01\x00\x00"
    font.save(target)


def register_fonts(folder):
    for name, file in (("Text", "text-regular.otf"), ("Text-Bold", "text-bold.otf")):
        target = os.path.join(folder, file.replace(".otf", ".ttf"))
        truetype_copy(os.path.join(ASSETS, file), target)
        pdfmetrics.registerFont(TTFont(name, target))


class NumberedCanvas(canvas.Canvas):
    """Draws the footer once the page count is known."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self._pages = []

    def showPage(self):
        self._pages.append(dict(self.__dict__))
        self._startPage()

    def save(self):
        count = len(self._pages)
        for state in self._pages:
            self.__dict__.update(state)
            self.setFont("Text", 7)
            self.drawString(12 * mm, 12 * mm, "Boutique du centre")
            self.drawRightString(A4[0] - 12 * mm, 12 * mm, "%d/%d" % (self._pageNumber, count))
            super().showPage()
        super().save()


WIDTHS = [0.6, 3, 1.1, 1.1]
HEADINGS = ["QUANTITÉ", "PRODUITS", "PRIX UNITAIRE", "TOTAL"]


def rows_of(count):
    return [[str(index + 1), "Ligne %d" % (index + 1), "2 500 XAF", "5 000 XAF"] for index in range(count)]


def style():
    rules = colors.Color(0.5, 0.5, 0.5)
    return TableStyle([
        ("FONT", (0, 0), (-1, -1), "Text", 9),
        ("FONT", (0, 0), (-1, 0), "Text-Bold", 9),
        ("TEXTCOLOR", (0, 0), (-1, 0), colors.white),
        ("BACKGROUND", (0, 0), (-1, 0), ["HORIZONTAL", colors.HexColor(0x1E88E5), colors.HexColor(0x8E24AA)]),
        ("PADDING", (0, 0), (-1, -1), 4),
        ("GRID", (0, 0), (-1, -1), 0.5, rules),
        ("ALIGN", (0, 0), (1, -1), "CENTER"),
        ("ALIGN", (1, 1), (1, -1), "LEFT"),
        ("ALIGN", (2, 0), (-1, -1), "RIGHT"),
        ("VALIGN", (0, 0), (-1, 0), "TOP"),
        ("VALIGN", (0, 1), (0, -1), "MIDDLE"),
        ("VALIGN", (1, 1), (1, -1), "TOP"),
        ("VALIGN", (2, 1), (-1, -1), "MIDDLE"),
    ])


def document(rows, paragraphs):
    width = A4[0] - 24 * mm
    data = [HEADINGS] + rows_of(rows)
    if paragraphs:
        alignments = [TA_CENTER, TA_LEFT, TA_RIGHT, TA_RIGHT]
        body = [ParagraphStyle("c%d" % i, fontName="Text", fontSize=9, leading=11, alignment=a)
                for i, a in enumerate(alignments)]
        heading = [ParagraphStyle("h%d" % i, parent=body[i], fontName="Text-Bold", textColor=colors.white,
                                  alignment=TA_CENTER if i < 2 else TA_RIGHT) for i in range(4)]
        data = [[Paragraph(text, (heading if r == 0 else body)[c]) for c, text in enumerate(line)]
                for r, line in enumerate(data)]
    table = Table(data, colWidths=[width * w / sum(WIDTHS) for w in WIDTHS], repeatRows=1)
    table.setStyle(style())
    out = io.BytesIO()
    pdf = SimpleDocTemplate(out, pagesize=A4, leftMargin=12 * mm, rightMargin=12 * mm, topMargin=12 * mm,
                            bottomMargin=12 * mm + 10, title="FACTURE", author="Boutique", subject="FACTURE",
                            creator="Ledgra", invariant=1)
    pdf.build([table], canvasmaker=NumberedCanvas)
    return out.getvalue()


def median_ms(rows, paragraphs, seconds=2.0):
    document(rows, paragraphs)  # warm: font subsets, caches
    times = []
    started = time.perf_counter()
    while time.perf_counter() - started < seconds or len(times) < 5:
        begin = time.perf_counter()
        data = document(rows, paragraphs)
        times.append((time.perf_counter() - begin) * 1000)
    return statistics.median(times), len(data), len(times)


def main():
    counts = [int(arg) for arg in sys.argv[1:]] or [100]
    with tempfile.TemporaryDirectory() as folder:
        register_fonts(folder)
        for rows in counts:
            for paragraphs in (False, True):
                ms, size, runs = median_ms(rows, paragraphs)
                kind = "paragraphs" if paragraphs else "plain table"
                print("reportlab/%s/rows:%d  %.2f ms  (%d bytes, median of %d)" % (kind, rows, ms, size, runs))


if __name__ == "__main__":
    main()
