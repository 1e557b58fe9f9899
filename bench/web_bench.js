// The page's speed in headless Chromium, served from 127.0.0.1: the first
// frame from navigation start, the wasm and scripts gzipped, keydown to
// redraw, and Enter to the answer of the 26-variable assertions of the
// benchmarks (bench_lines.h). Run by bench/web_bench.sh.
//   node web_bench.js PAGE_DIR BENCH_LINES_H
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const harness = require("../tests/web/page_harness.js");

const [pageDir, linesHeader] = process.argv.slice(2);
const Loads = 15, Keys = 200, Answers = 5;
const TypedLineMax = 126;  // the line editor's longest line

// The 26-variable assertions of bench_lines.h, by name: each constant a
// run of adjacent string literals.
function benchmarkLines(header) {
  const lines = {};
  const constant = /inline constexpr std::string_view (\w+) =((?:\s*"[^"\\]*")+);/g;
  for (const [, name, literals] of fs.readFileSync(header, "utf8").matchAll(constant)) {
    const text = [...literals.matchAll(/"([^"\\]*)"/g)].map(m => m[1]).join("");
    if (new Set(text.replace(/[^a-z]/g, "")).size === 26 && text.endsWith("?")) lines[name] = text;
  }
  return lines;
}

function summary(values) {
  const sorted = [...values].sort((x, y) => x - y);
  const at = q => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(2)} ms, min ${sorted[0].toFixed(2)}, p90 ${at(0.9).toFixed(2)}, max ${
      sorted[sorted.length - 1].toFixed(2)} (${values.length} runs)`;
}

function sizes() {
  const rows = [];
  let total = 0;
  for (const file of ["talix.wasm", "talix.js", "talix_page.js"]) {
    const bytes = fs.readFileSync(path.join(pageDir, file));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    total += packed;
    rows.push(`  ${file.padEnd(14)} ${String(bytes.length).padStart(8)} bytes, ${String(packed).padStart(7)} gzipped`);
  }
  rows.push(`  together gzipped: ${total} bytes (${(total / 1024).toFixed(1)} KiB)`);
  return rows.join("\n");
}

const menuShown = page =>
  page.waitForFunction(() => talixPage.screenText().includes("E<x>it :"), {polling: "mutation", timeout: 10000});

// Time from navigation start to the first frame after the first paint.
async function firstFrames(browser, url) {
  const times = [];
  for (let i = 0; i < Loads; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => talixPage.timings.firstFrame !== null, {timeout: 10000});
    times.push(await page.evaluate(() => talixPage.timings.firstFrame));
    await page.close();
  }
  return times;
}

// Time from a key's keydown to the paint that shows its echo, at the prompt.
async function keyToRedraw(page) {
  const times = [];
  for (let i = 0; i < Keys; ++i) {
    const key = i % 2 === 0 ? "a" : "Backspace";
    await harness.press(page, key);
    await page.waitForFunction(() => talixPage.timings.paintedKeyDowns === talixPage.timings.keyDowns,
                               {timeout: 10000});
    times.push(await page.evaluate(() => talixPage.timings.lastPaint - talixPage.timings.keyDown));
  }
  return times;
}

// The screen with the lines that wrapped at the right edge joined again.
const unwrapped = page => page.evaluate(() => talixPage.screenText().replace(/^(.{80})\n/gm, "$1"));

// Time from Enter's keydown to the paint that shows the answer.
async function enterToAnswer(page, line) {
  const echoed = `S : ${line}`;
  const times = [];
  for (let i = 0; i < Answers; ++i) {
    await page.keyboard.type(line);
    await page.waitForFunction(want => talixPage.screenText().replace(/^(.{80})\n/gm, "$1").trimEnd().endsWith(want),
                               {polling: "mutation", timeout: 10000}, echoed);
    await harness.press(page, "Enter");
    await page.waitForFunction(
        want => /\n(true|false)\n/.test(talixPage.screenText().replace(/^(.{80})\n/gm, "$1").split(want).pop()),
        {polling: "mutation", timeout: 60000}, echoed);
    times.push(await page.evaluate(() => talixPage.timings.lastPaint - talixPage.timings.keyDown));
    // A false answer's table pauses at its first page: Ctrl-C ends it.
    if ((await unwrapped(page)).split(echoed).pop().includes(" Press CR:")) await harness.press(page, "Control+C");
  }
  return times;
}

harness.withBrowser(pageDir, async (browser, url) => {
  console.log(`TALIX in headless Chromium ${await browser.version()}, served from 127.0.0.1`);
  console.log(sizes());
  console.log(`first frame from navigation start: ${summary(await firstFrames(browser, url))}`);
  const page = await browser.newPage();
  await page.goto(url);
  await menuShown(page);
  await page.keyboard.type("e");
  console.log(`keydown to redraw: ${summary(await keyToRedraw(page))}`);
  for (const [name, line] of Object.entries(benchmarkLines(linesHeader))) {
    if (line.length > TypedLineMax)
      console.log(`Enter to the answer, ${name}: not typed, ${line.length} characters ` +
                  `(a typed line holds ${TypedLineMax})`);
    else
      console.log(`Enter to the answer, ${name}: ${summary(await enterToAnswer(page, line))}`);
  }
});
