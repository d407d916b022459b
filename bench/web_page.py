"""How quickly the browser page answers a change of a dimension, in headless Chromium: for the
built-in design and each example design, `cd` is changed up and down by 0.1 % many times with the
moving picture paused, and for each change the page's own measure (the module's figures, the events
row and the three drawings redone) and that with the page's style and layout redone are taken; then the
notching and cut-off tables, which follow a change, are timed alone. Medians and the slowest, in
milliseconds. Then the tune of the built-in design (the default set) by the page's module, on the
page's own thread, against the native program's `tune --design default` in the same run: the
medians of five and their ratio. The page is built first (web/build.sh, or -DZOVK_WEB=ON in CMake).

    /usr/bin/python3 bench/web_page.py [WEB_DIR] [CHANGES] [ZOVKCAL]
"""
import os
import statistics
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
web_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "web"))
changes = int(sys.argv[2]) if len(sys.argv) > 2 else 200
zovkcal = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else os.path.join(root, "build", "zovkcal"))

# One change, timed inside the page: the field's new value and its input event, which recomputes
# and redraws at once (the page's own measure), then the style and layout of the changed page,
# forced at once instead of waiting for the next frame; then one frame later the next change.
CHANGE = """
const [factor, done] = arguments;
const input = document.getElementById('field-cd');
page.timings.length = 0;
const started = performance.now();
input.value = String(page.edited.cd * factor);
input.dispatchEvent(new Event('input'));
void document.body.offsetHeight;
const laidOut = performance.now() - started;
requestAnimationFrame(() => setTimeout(() => done([page.timings[0], laidOut]), 0));
"""

TUNE = """
const started = performance.now();
const answer = page.core.tune(page.builtIn, {}, '', null);
return [performance.now() - started, answer.evaluations];
"""

# The tables' slices, each timed: their sum and the longest, which holds the page alone.
# The tune of the shown design in the page's worker, started by its button: the longest the page's
# own thread went without a turn meanwhile (an interval of 5 ms, its largest gap: the longest a click
# would wait) and the time to the answer.
WORKER_TUNE = """
const done = arguments[0];
let last = performance.now(), gap = 0;
const probe = setInterval(() => {
    const now = performance.now();
    gap = Math.max(gap, now - last);
    last = now;
}, 5);
const started = performance.now();
document.getElementById('tune-start').click();
const wait = () => {
    if (page.tuneWorker) return setTimeout(wait, 5);
    clearInterval(probe);
    done([performance.now() - started, gap]);
};
wait();
"""

TABLES = """
const times = tableSlices().map(slice => {
    const started = performance.now();
    slice();
    return performance.now() - started;
});
return [times.reduce((a, b) => a + b, 0), Math.max(...times)];
"""


def main():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,800"):
        options.add_argument(argument)
    driver = webdriver.Chrome(options=options, service=Service(executable_path="/usr/bin/chromedriver"))
    driver.set_script_timeout(30)
    try:
        driver.get("file://" + os.path.join(web_dir, "index.html"))
        driver.execute_async_script("""
            const done = arguments[0];
            const wait = () => document.body.dataset.ready === 'yes' ? done() : setTimeout(wait, 20);
            wait();""")
        choices = driver.execute_script("return [...document.getElementById('design-choice').options].map(o => o.value)")
        print(f"{'design':<32} {'row+drawing median':>18} {'slowest':>8} {'with layout':>12} {'tables':>8} {'longest slice':>14}")
        for choice in choices:
            driver.execute_script("""
                const select = document.getElementById('design-choice');
                select.value = arguments[0];
                select.dispatchEvent(new Event('change'));
                setPlaying(false);""", choice)
            inside, framed = [], []
            for k in range(changes):
                page_ms, frame_ms = driver.execute_async_script(CHANGE, 1.001 if k % 2 == 0 else 1 / 1.001)
                inside.append(page_ms)
                framed.append(frame_ms)
            tables = [driver.execute_script(TABLES) for _ in range(5)]
            slices = [longest for _, longest in tables]
            tables = [total for total, _ in tables]
            title = driver.execute_script("return page.core.titleShown(page.good.design)")
            print(f"{title:<32} {statistics.median(inside):18.2f} {max(inside):8.2f} "
                  f"{statistics.median(framed):12.2f} {statistics.median(tables):8.1f} {statistics.median(slices):14.1f}")
        worker = [driver.execute_async_script(WORKER_TUNE) for _ in range(5)]
        print(f"tune in the page's worker: {statistics.median(t for t, _ in worker):.1f} ms to the answer, the page's "
              f"own thread at most {max(g for _, g in worker):.1f} ms without a turn meanwhile")
        page_tunes = [driver.execute_script(TUNE) for _ in range(5)]
        native_tunes = []
        for _ in range(5):
            started = time.perf_counter()
            subprocess.run([zovkcal, "tune", "--design", "default"], check=True, capture_output=True)
            native_tunes.append((time.perf_counter() - started) * 1000)
        page_ms, native_ms = statistics.median(t for t, _ in page_tunes), statistics.median(native_tunes)
        print(f"tune of the built-in design ({page_tunes[0][1]} evaluations): page {page_ms:.1f} ms, "
              f"native {native_ms:.1f} ms (the whole process), ratio {page_ms / native_ms:.2f}")
    finally:
        driver.quit()


main()
