"""Reads workbooks and text files with LibreOffice Calc, as a user's
spreadsheet program opens them, and prints what it made of every cell.

    calc_cells.py FILE...

One LibreOffice (headless, with a profile folder of its own so that runs in
parallel do not meet) opens every file in turn: an .xlsx as a workbook, any
other file as a text file through Calc's text import with its default
settings and the tab as separator, as a spreadsheet opens a tab-separated
file. Per file, then per sheet, one line a cell that is not empty:

    ADDRESS<TAB>KIND<TAB>FORMAT<TAB>SHOWN<TAB>CONTENT

KIND is VALUE (a number or date), TEXT or FORMULA; FORMAT the cell's number
format code as Calc names it; SHOWN the text Calc displays; CONTENT the value
(VALUE), the formula (FORMULA) or, for a text, its length in characters when
it is longer than 80, else the text. Tabs, line feeds, carriage returns and
backslashes are written as \\t, \\n, \\r and \\\\.

Exits with 77 and says why, on standard output, when LibreOffice or its
Python bridge is not there or does not start.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

STARTUP_SECONDS = 240


def skip(why):
    print("skipped: " + why)
    sys.exit(77)


def escaped(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


def main(files):
    try:
        import uno
        from com.sun.star.beans import PropertyValue
        from com.sun.star.connection import NoConnectException
    except ImportError as e:
        skip("the LibreOffice Python bridge (python3-uno) is not installed: %s" % e)
    office = shutil.which("soffice")
    if not office:
        skip("LibreOffice (soffice) is not installed")

    def prop(name, value):
        p = PropertyValue()
        p.Name = name
        p.Value = value
        return p

    work = tempfile.mkdtemp(prefix="kestrin-calc-")
    pipe = "kestrin_calc_%d" % os.getpid()
    proc = subprocess.Popen(
        [office, "-env:UserInstallation=" + uno.systemPathToFileUrl(work + "/profile"),
         "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        context = None
        deadline = time.time() + STARTUP_SECONDS
        while context is None:
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            except NoConnectException:
                if proc.poll() is not None or time.time() > deadline:
                    skip("LibreOffice did not start (exit %s)" % proc.poll())
                time.sleep(0.3)
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        for path in files:
            props = [prop("Hidden", True)]
            if not path.lower().endswith(".xlsx"):
                # The text import: tab separated, double quotes around a
                # field, UTF-8, from the first line; the rest as Calc sets it.
                props += [prop("FilterName", "Text - txt - csv (StarCalc)"),
                          prop("FilterOptions", "9,34,76,1")]
            doc = desktop.loadComponentFromURL(
                uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0, tuple(props))
            if doc is None:
                print("file " + path + ": not opened")
                continue
            print("file " + os.path.basename(path))
            formats = doc.NumberFormats
            for sheet in doc.Sheets:
                print("sheet " + sheet.Name)
                cursor = sheet.createCursor()
                cursor.gotoEndOfUsedArea(False)
                end = cursor.RangeAddress
                for r in range(end.EndRow + 1):
                    for c in range(end.EndColumn + 1):
                        cell = sheet.getCellByPosition(c, r)
                        kind = cell.Type.value
                        if kind == "EMPTY":
                            continue
                        if kind == "VALUE":
                            content = repr(cell.Value)
                        elif kind == "FORMULA":
                            content = cell.Formula
                        else:
                            content = cell.String
                            if len(content) > 80:
                                content = "%d characters" % len(content)
                        code = formats.getByKey(cell.NumberFormat).FormatString
                        address = cell.AbsoluteName.split(".")[-1].replace("$", "")
                        print("\t".join([address, kind, escaped(code),
                                         escaped(cell.String if len(cell.String) <= 80
                                                 else cell.String[:20] + "..."),
                                         escaped(content)]))
            doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass
    finally:
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1:])
