"""Reads label workbooks with openpyxl and prints every sheet's cells as JSON.

Usage: read_label_workbooks.py WORKBOOK...  (prints a list, one entry per
workbook: its sheet names and the rows of "Produits", empty cells as "").
"""
import json
import sys

import openpyxl


def main(paths):
    books = []
    for path in paths:
        book = openpyxl.load_workbook(path)
        sheet = book["Produits"]
        rows = [["" if cell.value is None else cell.value for cell in row] for row in sheet.iter_rows()]
        books.append({"sheets": book.sheetnames, "columns": sheet.max_column, "rows": rows})
    json.dump(books, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1:])
