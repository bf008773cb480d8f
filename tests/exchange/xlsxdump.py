# Lists what a workbook holds as openpyxl reads it, one fact a line, for the Excel export's test.
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
for name in book.sheetnames:
    print("sheet:" + name)
for defined in book.defined_names.definedName:
    print("name:%s|%s|%s" % (defined.name, defined.attr_text, defined.localSheetId))
for sheet in book.worksheets:
    for row in sheet.iter_rows(min_row=1, max_row=4):
        for cell in row:
            if cell.value is not None:
                print("cell:%s!%s=%s|%s" % (sheet.title, cell.coordinate, cell.value, cell.number_format))
    print("rows:%s=%d" % (sheet.title, sheet.max_row))
