"""Prints what a workbook holds, for script tests: each sheet in order (the
active one marked), then its cells that hold a value, one a line: address,
openpyxl's data type and the value (tabs and line breaks escaped)."""
import sys

from openpyxl import load_workbook


def main(path):
    book = load_workbook(path)
    for sheet in book.worksheets:
        print("sheet " + sheet.title + (" (active)" if sheet is book.active else ""))
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                text = str(cell.value).replace("\\", "\\\\").replace("\t", "\\t")
                text = text.replace("\r", "\\r").replace("\n", "\\n")
                print(f"{cell.coordinate}\t{cell.data_type}\t{text}")


if __name__ == "__main__":
    main(sys.argv[1])
