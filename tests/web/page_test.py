"""The page in headless Chromium, driven through chromedriver as a user would: opened from disk,
example 3 chosen, the slide angle moved to 25 degrees with the arrow keys, cd changed by 1 %, and
the events row read off the page must be the native program's `events --set cd=... --angles 25`
row, cell for cell, and the notching table's CSV the native one. A data file opened with the file input and downloaded again comes back byte
for byte. The page makes no request beyond its own files. Screenshots at 1280 x 800 and at a
phone's 390 x 844 go into the scratch directory, to be looked at.

    page_test.py ZOVKCAL WEB_DIR SOURCE_DIR SCRATCH_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import time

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


def row_cells(driver, table_id):
    rows = driver.find_elements(By.CSS_SELECTOR, f"#{table_id} tbody tr")
    assert len(rows) == 1, f"{table_id}: {len(rows)} rows"
    return [cell.text for cell in rows[0].find_elements(By.TAG_NAME, "td")]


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
        driver.find_element(By.ID, "download-file").click()
        saved = os.path.join(downloads, "designs_with_tail")
        wait_for(driver, lambda d: os.path.exists(saved) and not os.path.exists(saved + ".crdownload"),
                 "the download")
        with open(data_file, "rb") as original, open(saved, "rb") as copy:
            assert original.read() == copy.read(), "the downloaded data file differs from the one opened"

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
