"""The page in headless Chromium, driven through chromedriver as a user would: opened from disk,
example 3 chosen, the slide angle moved to 25 degrees with the arrow keys, cd changed by 1 %, and
the events row read off the page must be the native program's `events --set cd=... --angles 25`
row, cell for cell, and the notching table's CSV the native one. A data file opened with the file
input and downloaded again comes back byte for byte, named as it was with ".txt" added where it had no
extension; a file with CRLF line ends is read, and a design saved into it is written with CRLF, as the
native program's save writes it. The page makes no request beyond its own files. Screenshots at 1280 x 800 and at a
phone's 390 x 844 go into the scratch directory, to be looked at.

    page_test.py ZOVKCAL WEB_DIR SOURCE_DIR SCRATCH_DIR
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

zovkcal, web_dir, source_dir, scratch = (os.path.abspath(a) for a in sys.argv[1:5])
downloads = os.path.join(scratch, "downloads")
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(downloads)
page_files = {"index.html", "page.js", "style.css", "examples.js", "zovkcore.js"}


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1280,800", "--hide-scrollbars", "--force-device-scale-factor=1"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    service = Service(executable_path="/usr/bin/chromedriver")
    driver = webdriver.Chrome(options=options, service=service)
    driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver


def native(*args):
    done = subprocess.run([zovkcal, *args], capture_output=True, text=True, check=False)
    assert done.returncode in (0, 1), done.stderr
    return done.stdout


def wait_for(driver, condition, what, timeout=20):
    try:
        return WebDriverWait(driver, timeout).until(lambda d: condition(d))
    except Exception:
        raise AssertionError("timed out waiting for " + what) from None


def words(cells):
    """A row's cells as the words of the native program's text line."""
    return " ".join(cells).split()


def row_cells(driver, table_id):
    rows = driver.find_elements(By.CSS_SELECTOR, f"#{table_id} tbody tr")
    assert len(rows) == 1, f"{table_id}: {len(rows)} rows"
    return [cell.text for cell in rows[0].find_elements(By.TAG_NAME, "td")]


def download_data_file(driver, name):
    """Clicks "Download the data file" and gives the bytes of the file that arrives as `name`."""
    saved = os.path.join(downloads, name)
    if os.path.exists(saved):
        os.remove(saved)
    driver.find_element(By.ID, "download-file").click()
    wait_for(driver, lambda d: os.path.exists(saved) and not os.path.exists(saved + ".crdownload"),
             "the download of " + name)
    time.sleep(0.2)
    with open(saved, "rb") as copy:
        return copy.read()


def requests_made(driver):
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def main():
    driver = start_browser()
    try:
        driver.get("file://" + os.path.join(web_dir, "index.html"))
        wait_for(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "yes",
                 "the core to load")

        # Example 3, the slide angle to 25 degrees by the arrow keys on the slider.
        Select(driver.find_element(By.ID, "design-choice")).select_by_value("example:2")
        slider = driver.find_element(By.ID, "slide-angle")
        slider.send_keys(*([Keys.ARROW_RIGHT] * 50))
        shown = driver.find_element(By.ID, "slide-angle-value").get_attribute("value")
        assert shown == "25.000", "slide angle shown: " + shown

        native_fg = driver.find_element(By.ID, "field-fg").get_attribute("value")
        # cd by 1 %, typed as a person types it.
        cd_field = driver.find_element(By.ID, "field-cd")
        cd = float(cd_field.get_attribute("value")) * 1.01
        typed = f"{cd:.6f}"
        cd_field.clear()
        cd_field.send_keys(typed, Keys.TAB)
        error = driver.find_element(By.ID, "error-cd").text
        assert error == "", "cd refused: " + error

        page_row = row_cells(driver, "events-row")
        text = native("events", "--file", os.path.join(source_dir, "examples", "zovkdat"), "--design", "3",
                      "--set", "cd=" + typed, "--angles", "25")
        native_row = text.splitlines()[-1].split()
        assert " ".join(c for c in page_row if c).split() == native_row, f"page {page_row}\nnative {native_row}"
        print("events row at 25 degrees with cd=" + typed + ": " + " ".join(native_row))

        # An anchor link too short to reach: the reason beside the field, the last good row stays.
        fg_field = driver.find_element(By.ID, "field-fg")
        fg_field.clear()
        fg_field.send_keys("15", Keys.TAB)
        reason = driver.find_element(By.ID, "error-fg").get_attribute("textContent")
        assert reason.startswith("link fg too short at crank"), "fg 15: " + reason
        assert row_cells(driver, "events-row") == page_row, "the events row changed with a failing design"
        # One so long that it reaches past dg's circle all round: a gear that cannot be assembled,
        # refused the same way.
        fg_field.clear()
        fg_field.send_keys("45", Keys.TAB)
        reason = driver.find_element(By.ID, "error-fg").get_attribute("textContent")
        assert reason == "link fg too long at crank 180 of the dead-centre pair", "fg 45: " + reason
        assert row_cells(driver, "events-row") == page_row, "the events row changed with a design that cannot be assembled"
        fg_field.clear()
        fg_field.send_keys(native_fg, Keys.TAB)
        assert driver.find_element(By.ID, "error-fg").text == ""
        assert row_cells(driver, "events-row") == page_row

        # A value against its sign rule is refused beside the field in --set's words; the last good
        # row stays, and 0 still computes fg.
        pw_field = driver.find_element(By.ID, "field-pw")
        pw_before = pw_field.get_attribute("value")
        pw_field.clear()
        pw_field.send_keys("-1", Keys.TAB)
        reason = driver.find_element(By.ID, "error-pw").get_attribute("textContent")
        assert reason == "pw must be above 0, not -1", "pw -1: " + reason
        assert row_cells(driver, "events-row") == page_row, "the events row changed with a refused value"
        pw_field.clear()
        pw_field.send_keys(pw_before, Keys.TAB)
        assert driver.find_element(By.ID, "error-pw").text == ""
        fg_field.clear()
        fg_field.send_keys("0", Keys.TAB)
        assert driver.find_element(By.ID, "error-fg").text == "", "fg 0: " + driver.find_element(By.ID, "error-fg").text
        fg_field.clear()
        fg_field.send_keys(native_fg, Keys.TAB)

        # The notching table follows the change; its CSV download is the native CSV byte for byte.
        wait_for(driver, lambda d: len(d.find_elements(By.CSS_SELECTOR, "#notching tbody tr")) == 61 and
                 d.execute_script("return page.notching && page.notching.table.rows[30][0]") == "0.000",
                 "the notching table")
        driver.find_element(By.ID, "notch-csv").click()
        notching = os.path.join(downloads, "notching.csv")
        wait_for(driver, lambda d: os.path.exists(notching) and not os.path.exists(notching + ".crdownload"),
                 "the notching CSV")
        with open(notching, encoding="latin-1") as csv:
            assert csv.read() == native("events", "--file", os.path.join(source_dir, "examples", "zovkdat"),
                                        "--design", "3", "--set", "cd=" + typed, "--range", "-30:30:1",
                                        "--format", "csv"), "the notching CSV differs from the native one"

        # Up in cd's input: 1 % more; Shift+Down: 0.1 % less, each of the value it has then, to six
        # decimals; a fraction typed for pw. The row is the native one of the same values each time,
        # and three undo steps bring back the row before them.
        zovkdat = os.path.join(source_dir, "examples", "zovkdat")
        def native_row_of(*sets):
            args = ["events", "--file", zovkdat, "--design", "3", "--angles", "25"]
            for s in sets:
                args += ["--set", s]
            return native(*args).splitlines()[-1].split()
        cd_field = driver.find_element(By.ID, "field-cd")
        cd_field.send_keys(Keys.ARROW_UP)
        up = cd_field.get_attribute("value")
        assert abs(float(up) - round(float(typed) * 1.01, 6)) < 1e-9, "cd after Up: " + up
        assert words(row_cells(driver, "events-row")) == native_row_of("cd=" + up), \
            f"after Up: {row_cells(driver, 'events-row')} against {native_row_of('cd=' + up)}"
        cd_field.send_keys(Keys.SHIFT, Keys.ARROW_DOWN)
        down = cd_field.get_attribute("value")
        assert abs(float(down) - round(float(up) * 0.999, 6)) < 1e-9, "cd after Shift+Down: " + down
        pw_field = driver.find_element(By.ID, "field-pw")
        pw_field.clear()
        pw_field.send_keys("1 3/8", Keys.TAB)
        assert driver.find_element(By.ID, "error-pw").text == ""
        assert words(row_cells(driver, "events-row")) == native_row_of("cd=" + down, "pw=1 3/8"), \
            "after pw = 1 3/8"
        for _ in range(3):
            driver.find_element(By.ID, "undo").click()
        assert row_cells(driver, "events-row") == page_row, "after three undo steps"
        assert float(driver.find_element(By.ID, "field-cd").get_attribute("value")) == float(typed)
        assert driver.find_element(By.ID, "field-pw").get_attribute("value") == "1.5"

        # The tuner in its worker: progress shown while it runs, the page answering clicks meanwhile,
        # and the answer the native tune's after its first line.
        # A second tune is cancelled: nothing more arrives from it.
        # A click's delay is from its input event to its handler, as the page sees it.
        driver.execute_script("""
            window.longTasks = [];
            window.clickDelays = [];
            new PerformanceObserver(list => { for (const e of list.getEntries()) longTasks.push(e.duration); })
                .observe({ entryTypes: ['longtask'] });
            document.addEventListener('click', e => clickDelays.push(performance.now() - e.timeStamp), true);""")
        time.sleep(0.2)
        driver.execute_script("window.longTasks.length = 0;")
        driver.find_element(By.ID, "tune-start").click()
        answered = []
        driver.execute_script("window.clickDelays.length = 0;")
        while driver.find_element(By.ID, "tune-cancel").is_enabled():
            before = driver.find_element(By.ID, "play").text
            driver.find_element(By.ID, "play").click()
            answered.append(driver.find_element(By.ID, "play").text != before)
        assert driver.find_element(By.ID, "tune-error").text == "", driver.find_element(By.ID, "tune-error").text
        # How long each click waited and the page's longest task are said, not held to a time: a
        # loaded machine stretches both (bench/web_page.py measures them).
        delays = driver.execute_script("return window.clickDelays")
        assert answered and all(answered) and len(delays) == len(answered), (answered, delays)
        assert driver.execute_script("return page.tuneMessages") > 0, "no progress shown"
        long_tasks = driver.execute_script("return window.longTasks")
        tune_answer = driver.find_element(By.ID, "tune-answer").get_attribute("textContent")
        native_tune = native("tune", "--file", zovkdat, "--design", "3", "--set", "cd=" + typed)
        assert tune_answer.split("\n")[1:] == native_tune.split("\n")[1:], f"the tune answer:\n{tune_answer}\nnative:\n{native_tune}"
        assert tune_answer.startswith("design: Main_line_0_8_0 (examples, design 3, changed on the page)\n"), tune_answer[:80]
        # Cancel pressed while the tune runs (both in one script, as the tune of this design may end
        # before a second click of the driver's would arrive).
        driver.execute_script("document.getElementById('tune-start').click();"
                              "document.getElementById('tune-cancel').click();")
        assert driver.find_element(By.ID, "tune-state").text == "cancelled"
        time.sleep(1)
        assert driver.find_element(By.ID, "tune-answer").text == "" and driver.find_element(By.ID, "tune-start").is_enabled()
        print(f"tune: {len(delays)} clicks answered meanwhile, slowest after {max(delays):.1f} ms; "
              f"longest task {max(long_tasks, default=0):.0f} ms")

        # The setting sheet and the indicator figures of the design as the command line gives them,
        # and the comparison's summary with example 1.
        setting = native("setting", "--file", zovkdat, "--design", "3", "--set", "cd=" + typed).split("\n")
        # The sheet's words before its first table, line for line as the command line gives them.
        head = driver.find_element(By.ID, "setting-head").get_attribute("textContent").split("\n")
        assert len(head) >= 2 and head == setting[1:1 + len(head)], (head, setting[:len(head) + 1])
        for field, value in (("indicator-bore", "20"), ("indicator-pressure", "214.7"), ("indicator-back-pressure", "17.7"),
                             ("indicator-wheel", "60")):
            driver.find_element(By.ID, field).send_keys(value)
        driver.find_element(By.ID, "indicator-compute").click()
        assert driver.find_element(By.ID, "indicator-error").text == ""
        driver.find_element(By.ID, "indicator-csv").click()
        indicator_csv = os.path.join(downloads, "indicator.csv")
        wait_for(driver, lambda d: os.path.exists(indicator_csv) and not os.path.exists(indicator_csv + ".crdownload"),
                 "the indicator CSV")
        time.sleep(0.2)
        with open(indicator_csv, encoding="latin-1") as csv:
            assert csv.read() == native("indicator", "--file", zovkdat, "--design", "3", "--set", "cd=" + typed,
                                        "--bore", "20", "--pressure", "214.7", "--back-pressure", "17.7", "--wheel", "60",
                                        "--format", "csv")
        Select(driver.find_element(By.ID, "compare-choice")).select_by_value("example:0")
        wait_for(driver, lambda d: d.find_element(By.ID, "comparison-summary").text.startswith("summary: "),
                 "the comparison")
        summary = driver.find_element(By.ID, "comparison-summary").text
        native_compare = native("compare", "--file", zovkdat, "--design", "3", "--set", "cd=" + typed, "--with", "1")
        assert summary == native_compare.split("\n")[2], f"{summary}\n{native_compare.split(chr(10))[2]}"
        Select(driver.find_element(By.ID, "compare-choice")).select_by_value("")

        # The print view to PDF, A4 and Letter: within three pages, and every row of every table of
        # the report whole on one line of the PDF's text, its last column's heading there too.
        for paper in ("A4", "letter"):
            Select(driver.find_element(By.ID, "report-paper")).select_by_value(paper)
            driver.execute_script("buildReport();")
            tables = driver.execute_script("""
                return [...document.querySelectorAll('#report table')].map(t => ({
                    heading: t.previousElementSibling.textContent,
                    last: [...t.querySelectorAll('thead tr:last-child th')].pop().textContent,
                    rows: [...t.querySelectorAll('tbody tr')].map(r => [...r.cells].map(c => c.textContent).filter(c => c))
                }));""")
            pdf = driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True})
            pdf_file = os.path.join(scratch, f"report_{paper}.pdf")
            with open(pdf_file, "wb") as out:
                out.write(base64.b64decode(pdf["data"]))
            text = subprocess.run(["pdftotext", "-layout", pdf_file, "-"], capture_output=True, text=True,
                                  check=True).stdout
            pages = text.count("\f")
            assert 1 <= pages <= 3, f"{paper}: {pages} pages"
            lines = [" ".join(line.split()) for line in text.splitlines()]
            assert len(tables) == 5, [t["heading"] for t in tables]
            for table in tables:
                assert any(table["last"] in line for line in lines), f"{paper} {table['heading']}: no {table['last']}"
                for row in table["rows"]:
                    whole = " ".join(" ".join(cell.split()) for cell in row)
                    assert any(whole in line for line in lines), f"{paper} {table['heading']}: row cut: {whole}"
            print(f"report on {paper}: {pages} pages, {sum(len(t['rows']) for t in tables)} table rows whole")

        # The design as text: the native program takes the line the page gives and answers the same row.
        driver.find_element(By.ID, "copy-text").click()
        design_text = driver.find_element(By.ID, "design-text-shown").get_attribute("value")
        assert design_text.startswith("zovk1 Main_line_0_8_0 -1 ") and design_text.endswith(" 25.000"), design_text
        by_text = native("events", "--design-text", design_text, "--angles", "25").splitlines()[-1].split()
        assert by_text == native_row, f"events of the design text {by_text}\nof the page {native_row}"
        assert driver.execute_script("return decodeURIComponent(location.hash.slice(1))") == design_text

        # Screenshots of the page's top: the wide screen, then a phone's.
        for width, height, mobile in ((1280, 800, False), (390, 844, True)):
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
            driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0);")
            time.sleep(0.5)
            driver.save_screenshot(os.path.join(scratch, f"page_{width}x{height}.png"))
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

        # A data file opened with the file input, then downloaded: the same bytes.
        data_file = os.path.join(source_dir, "tests", "web", "designs_with_tail")
        driver.find_element(By.ID, "file-input").send_keys(data_file)
        wait_for(driver, lambda d: "designs_with_tail: 2 readable designs" in d.find_element(By.ID, "file-state").text,
                 "the data file to be read")
        names = driver.execute_script(
            "return ['zovkdat', 'designs_with_tail', 'zovkdat.txt', 'my.designs', '.hidden', 'C:\\\\x\\\\zovkdat']"
            ".map(downloadName)")
        assert names == ["zovkdat.txt", "designs_with_tail.txt", "zovkdat.txt", "my.designs", ".hidden.txt",
                         "zovkdat.txt"], names
        saved = download_data_file(driver, "designs_with_tail.txt")
        with open(data_file, "rb") as original:
            assert original.read() == saved, "the downloaded data file differs from the one opened"

        # A file written on Windows (CRLF line ends) is read, and a design saved into it goes in with
        # CRLF, as the native program's save writes it.
        with open(os.path.join(source_dir, "examples", "zovkdat"), "rb") as examples:
            crlf_text = examples.read().replace(b"\n", b"\r\n")
        crlf_file = os.path.join(scratch, "designs.txt")
        with open(crlf_file, "wb") as out:
            out.write(crlf_text)
        driver.find_element(By.ID, "file-input").send_keys(crlf_file)
        wait_for(driver, lambda d: "designs.txt: 4 readable designs" in d.find_element(By.ID, "file-state").text,
                 "the CRLF data file to be read")
        title = driver.find_element(By.ID, "save-title")
        title.clear()
        title.send_keys("From_Windows")
        driver.find_element(By.ID, "save-design").click()
        state = driver.find_element(By.ID, "save-state").text
        assert "design 5" in state, "save into the CRLF file: " + state
        saved = download_data_file(driver, "designs.txt")
        assert saved.startswith(crlf_text), "the CRLF file's records changed"
        added = saved[len(crlf_text):]
        assert added.startswith(b"From_Windows\r\n") and added.count(b"\r\n") == 17 and added.count(b"\n") == 17, \
            "the design saved into a CRLF file: " + repr(added)
        native_copy = os.path.join(scratch, "designs_native.txt")
        with open(native_copy, "wb") as out:
            out.write(crlf_text)
        native("tune", "--file", native_copy, "--design", "4", "--vary", "cd", "--max-evals", "2", "--save", "Native")
        with open(native_copy, "rb") as back:
            native_added = back.read()[len(crlf_text):]
        assert native_added.count(b"\r\n") == 17 and native_added.count(b"\n") == 17, \
            "the native save into a CRLF file: " + repr(native_added)

        # The text pasted into a new page shows the same design and events row; so does the page
        # opened at an address that carries it.
        index = "file://" + os.path.join(web_dir, "index.html")
        for how in ("pasted", "address"):
            driver.get("about:blank")
            driver.get(index + ("#" + urllib.parse.quote(design_text, safe="") if how == "address" else ""))
            wait_for(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "yes",
                     "the core to load again")
            if how == "pasted":
                box = driver.find_element(By.ID, "design-text-box")
                box.send_keys(design_text, Keys.ENTER)
            assert driver.find_element(By.ID, "design-text-error").text == "", how
            assert row_cells(driver, "events-row") == page_row, how
            assert float(driver.find_element(By.ID, "field-cd").get_attribute("value")) == float(typed), how
            assert driver.find_element(By.ID, "slide-angle-value").get_attribute("value") == "25.000", how

        # Hostile texts are refused in one line beside the box, and the design shown stays.
        fields = design_text.split(" ")
        def changed(k, value):
            return " ".join(value if i == k else f for i, f in enumerate(fields))
        box = driver.find_element(By.ID, "design-text-box")
        for what, line, reason in (
                ("NaN", changed(3, "NaN"), "the design text has ab not a decimal number"),
                ("1e308", changed(17, "1e308"), "the design text has cd not a decimal number"),
                ("a huge figure", changed(17, "9" * 40), "the design text has cd beyond 1000000 in size"),
                ("control bytes", changed(1, "Evil\x1b]0;owned\x07"), "the design text holds a control character"),
                ("a 500-character title", changed(1, "T" * 500), "the design text has a title of 500 characters"),
                ("a gear that fails", changed(5, "1.000000"), "the gear of this design fails at slide angle 25.000")):
            driver.execute_script("arguments[0].value = arguments[1];", box, line)
            driver.find_element(By.ID, "design-text-show").click()
            error = driver.find_element(By.ID, "design-text-error")
            shown = error.text
            assert shown.startswith(reason) and shown.endswith("; the design shown stays"), f"{what}: {shown}"
            assert "\n" not in shown, f"{what}: the refusal is more than one line: {shown}"
            assert row_cells(driver, "events-row") == page_row, what
        print("design text: " + design_text)

        # af entered as 0 on the built-in design: the lead wanted is asked, the design's own offered,
        # and the anchor-link solution is the live view's for the same lead.
        Select(driver.find_element(By.ID, "design-choice")).select_by_value("builtin")
        af_field = driver.find_element(By.ID, "field-af")
        af_field.clear()
        af_field.send_keys("0", Keys.TAB)
        assert driver.find_element(By.ID, "anchor-wanted").is_displayed()
        lead = driver.find_element(By.ID, "anchor-lead").get_attribute("value")
        driver.find_element(By.ID, "anchor-compute").click()
        solved = driver.find_element(By.ID, "status").text
        view_transcript = os.path.join(scratch, "anchor_view.txt")
        subprocess.run([zovkcal, "view", "--design", "default", "--headless", "--transcript", view_transcript],
                       input=f"key Up 11\nkey 0\ntext {lead}\nkey Return\n", text=True, check=True,
                       capture_output=True)
        with open(view_transcript, encoding="latin-1") as transcript:
            messages = [line for line in transcript if line.startswith("message ")]
        assert solved.startswith("anchor-link solution: af ") and any(solved in m for m in messages), \
            f"page: {solved}\nview: {messages}"
        assert abs(float(driver.find_element(By.ID, "field-af").get_attribute("value")) -
                   float(solved.split()[3].rstrip(","))) <= 5e-7
        print(solved)

        # An engine file that names the unit: the unit beside every length of the fields.
        driver.find_element(By.ID, "engine-input").send_keys(os.path.join(source_dir, "examples", "lynton.engine"))
        wait_for(driver, lambda d: "lengths in in" in d.find_element(By.ID, "engine-state").text, "the engine file")
        units = driver.execute_script("return [...document.querySelectorAll('#fields .unit')].map(u => u.textContent)")
        assert units == ["in"] * 15, units

        # Nothing fetched but the page's own files.
        urls = requests_made(driver)
        foreign = [u for u in urls
                   if not (u.startswith("file://" + web_dir + "/") and os.path.basename(u) in page_files)
                   and not u.startswith(("data:", "blob:"))]
        assert not foreign, "requests beyond the page's own files: " + ", ".join(foreign)
        assert any(u.endswith("/zovkcore.js") for u in urls), "the request log is empty: " + ", ".join(urls)
        errors = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
        assert not errors, "errors on the page's console: " + "; ".join(errors)
        print(f"{len(urls)} requests, all of the page's own files")
    finally:
        driver.quit()


main()
