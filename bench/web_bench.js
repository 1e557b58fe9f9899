// The page's speed in headless Chromium, served from 127.0.0.1, and its
// size: every file gzipped, each and together; the console page's first
// frame, keydown to redraw and Enter to the answer of the 26-variable
// assertions of the benchmarks (bench_lines.h); the workbench's link to its
// results and key to its updated results, for 12 and 26 variables, as it
// runs and under Chromium's 4x CPU throttling. Run by bench/web_bench.sh.
//   node web_bench.js PAGE_DIR BENCH_LINES_H
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const harness = require("../tests/web/page_harness.js");

const [pageDir, linesHeader] = process.argv.slice(2);
const Loads = 15, Keys = 200, Answers = 5, Edits = 40;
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
  for (const file of fs.readdirSync(pageDir).sort()) {
    const bytes = fs.readFileSync(path.join(pageDir, file));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    total += packed;
    rows.push(`  ${file.padEnd(14)} ${String(bytes.length).padStart(8)} bytes, ${String(packed).padStart(7)} gzipped`);
  }
  rows.push(`  together gzipped: ${total} bytes (${(total / 1024).toFixed(1)} KiB)`);
  return rows.join("\n");
}

// ---- The console page ------------------------------------------------------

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

async function consolePage(browser, url, lines) {
  console.log(`console: first frame from navigation start: ${summary(await firstFrames(browser, url))}`);
  const page = await browser.newPage();
  await page.goto(url);
  await menuShown(page);
  await page.keyboard.type("e");
  console.log(`console: keydown to redraw: ${summary(await keyToRedraw(page))}`);
  for (const [name, line] of Object.entries(lines)) {
    if (line.length > TypedLineMax)
      console.log(`console: Enter to the answer, ${name}: not typed, ${line.length} characters ` +
                  `(a typed line holds ${TypedLineMax})`);
    else
      console.log(`console: Enter to the answer, ${name}: ${summary(await enterToAnswer(page, line))}`);
  }
  await page.close();
}

// ---- The workbench ------------------------------------------------------------

const Twelve = "ab'c+(d@e)f'=g(h+i'j)+k'l?";   // 12 letters, false

// Time from navigation start to the link's table and verdicts, and to its
// forms and maps too.
async function linkToResults(browser, url, line) {
  const shown = [], complete = [];
  for (let i = 0; i < Loads; ++i) {
    const page = await browser.newPage();
    await page.goto(url + "#e=" + encodeURIComponent(line));
    await page.waitForFunction(() => typeof workbench !== "undefined" && workbench.timings.complete !== null,
                               {timeout: 60000});
    const t = await page.evaluate(() => workbench.timings);
    shown.push(t.shown);
    complete.push(t.complete);
    await page.close();
  }
  return {shown, complete};
}

// Time from a key's keydown in the field to its table and verdicts shown,
// and to its forms and maps: the key deletes the line's last character, or
// types it back.
async function keyToResults(page, line) {
  await page.evaluate(text => {
    const field = document.getElementById("expressions");
    field.value = text;
    field.dispatchEvent(new Event("input"));
    addEventListener("keydown", () => { window.keyDownAt = performance.now(); }, {capture: true});
  }, line);
  await page.focus("#expressions");
  await page.keyboard.press("End");
  const shown = [], complete = [];
  for (let i = 0; i < Edits; ++i) {
    const updates = await page.evaluate(() => workbench.timings.updates);
    await (i % 2 === 0 ? page.keyboard.press("Backspace") : page.keyboard.type(line[line.length - 1]));
    await page.waitForFunction(n => workbench.timings.updates > n && workbench.timings.complete > workbench.timings.shown,
                               {timeout: 60000}, updates);
    const t = await page.evaluate(() => ({key: window.keyDownAt, ...workbench.timings}));
    shown.push(t.shown - t.key);
    complete.push(t.complete - t.key);
  }
  return {shown, complete};
}

async function workbenchPage(browser, url, name, line, throttled) {
  const label = `workbench${throttled ? " (CPU 4x slower)" : ""}, ${name}`;
  const link = await linkToResults(browser, url, line);
  console.log(`${label}: link to table and verdicts: ${summary(link.shown)}`);
  console.log(`${label}: link to forms and maps too: ${summary(link.complete)}`);
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  if (throttled) await session.send("Emulation.setCPUThrottlingRate", {rate: 4});
  await page.goto(url);
  await page.waitForFunction(() => document.body.classList.contains("ready"));
  const keys = await keyToResults(page, line);
  console.log(`${label}: key to table and verdicts: ${summary(keys.shown)}`);
  console.log(`${label}: key to forms and maps too: ${summary(keys.complete)}`);
  await page.close();
}

harness.withBrowser(pageDir, async (browser, url) => {
  console.log(`TALIX in headless Chromium ${await browser.version()}, served from 127.0.0.1`);
  console.log(sizes());
  const lines = benchmarkLines(linesHeader);
  const typed = Object.entries(lines).filter(([, line]) => line.length <= TypedLineMax);
  await consolePage(browser, url + "console.html", lines);
  for (const throttled of [false, true]) {
    // Throttling a page's CPU: the links' pages run unthrottled, the keys' throttled.
    await workbenchPage(browser, url + "index.html", "12 variables", Twelve, throttled);
    for (const [name, line] of typed.slice(0, 2)) await workbenchPage(browser, url + "index.html", name, line, throttled);
  }
});
