// The console page in headless Chromium, through the cases that page_cases
// prints: keys in, the whole screen, exit code, listing files and what the
// live region says out; each case in a desktop's window and in a phone's.
//   node page_test.js PAGE_DIR PAGE_CASES TALIX [CASE...]
// PAGE_DIR is the built page, PAGE_CASES the program that prints the cases,
// TALIX the terminal build, which writes the listing the page's download is
// compared with. Without CASE names every case runs.
"use strict";

const assert = require("node:assert/strict");
const {execFileSync, spawnSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const harness = require("./page_harness.js");

const [pageDir, casesProgram, talixArgument, ...only] = process.argv.slice(2);
const talix = path.resolve(talixArgument);

// The terminal build run on `keys`, piped in: its transcript, and the
// listing file `name` it wrote (the end of the input ends the run).
function terminalRun(keys, name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "talix-web-listing-"));
  try {
    const run = spawnSync(talix, [], {cwd: dir, input: Buffer.from(keys, "utf8"), env: {...process.env, LANG: "C.UTF-8"}});
    return {transcript: run.stdout.toString("utf8"), listing: name ? fs.readFileSync(path.join(dir, name)) : null};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}
const terminalListing = (keys, name) => terminalRun(keys, name).listing;

// The lines of a transcript as the live region says them: without the
// bells and trailing blanks, the blank ones left out.
const spokenLines = transcript => transcript.replace(/\x07/g, "").split(/\r\n|\r|\n/).map(l => l.trimEnd())
                                            .filter(l => l !== "");

// The two windows every case runs in.
const Windows = {
  desktop: {width: 1280, height: 800},
  phone: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
};

// Whether the whole screen lies within the window, with nothing to scroll.
async function assertFits(page) {
  const fit = await page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    const root = document.documentElement;
    return {box: [box.left, box.top, box.right, box.bottom], width: root.clientWidth, height: innerHeight,
            scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight};
  });
  const [left, top, right, bottom] = fit.box;
  assert.ok(left >= 0 && top >= 0 && right <= fit.width && bottom <= fit.height,
            `the screen ${fit.box} in a window of ${fit.width} x ${fit.height}`);
  assert.ok(fit.scrollWidth <= fit.width && fit.scrollHeight <= fit.height, `a page of ${fit.scrollWidth} x ${fit.scrollHeight}`);
}

// Presses each key and asserts that the page left it to the browser.
async function assertKept(page, keys) {
  for (const key of keys.split(" ")) {
    await page.evaluate(() => { window.keptKeys = []; });
    await harness.press(page, key);
    const taken = await page.evaluate(() => window.keptKeys.filter(k => k.taken).map(k => k.key));
    assert.deepEqual(taken, [], `the page took ${key} from the browser`);
  }
}

// Reloads with a listing open: the page must ask, and stays when told to.
async function assertAsksBeforeLeaving(page) {
  const asked = new Promise(resolve => page.once("dialog", dialog => {
    resolve(dialog.type());
    dialog.dismiss();
  }));
  const reloaded = page.reload().catch(() => null);
  assert.equal(await Promise.race([asked, new Promise(wake => setTimeout(() => wake("no dialog"), 5000))]),
               "beforeunload");
  await reloaded;
  assert.equal(await page.evaluate(() => talixPage.exitCode()), null, "the run goes on");
}

// An input method's composition through the DevTools protocol: `shown`
// while composing, then `committed`.
async function compose(page, shown, committed) {
  const session = await page.createCDPSession();
  try {
    const end = shown.length;
    await session.send("Input.imeSetComposition", {text: shown, selectionStart: end, selectionEnd: end});
    await session.send("Input.insertText", {text: committed});
  } finally {
    await session.detach();
  }
}

// A new #e= hash reloads the page. Puppeteer's navigation events count the
// hash change itself as a navigation, so the new page is told apart by its
// navigation type; while the old one is torn down, evaluating fails.
async function openHash(page, line) {
  await page.evaluate(text => { location.hash = "e=" + encodeURIComponent(text); }, line);
  const isNewPage = () => performance.getEntriesByType("navigation")[0]?.type === "reload" &&
                          typeof talixPage !== "undefined";
  for (const deadline = Date.now() + 10000; !(await page.evaluate(isNewPage).catch(() => false));) {
    if (Date.now() > deadline) throw new Error("the page did not reload for its new hash");
    await new Promise(wake => setTimeout(wake, 20));
  }
}

async function runStep(page, step, context) {
  switch (step.kind) {
    case "keys": context.keys += step.text; return harness.typeKeys(page, step.text);
    case "press": return harness.press(page, step.text);
    case "send": return page.keyboard.sendCharacter(step.text);
    case "compose": return compose(page, step.name, step.text);
    case "link": return page.goto(context.url + "#e=" + encodeURIComponent(step.text));
    case "hash": return openHash(page, step.text);
    case "screen": return harness.waitForScreen(page, step.text);
    case "exit": {
      const code = Number(step.text);
      await page.waitForFunction(want => talixPage.exitCode() === want, {polling: "mutation", timeout: 10000}, code)
          .catch(async e => { throw new Error(`no exit ${code}: the page shows\n${await harness.screenText(page)}(${e.message})`); });
      const ending = await page.$eval("#ending", shown => shown.textContent);
      return assert.equal(ending, `TALIX has ended with exit code ${code}.`);
    }
    case "bells": return assert.equal(await page.evaluate(() => talixPage.bellsRung()), Number(step.text), "bells");
    case "spoken": return assert.equal(await page.$eval("#spoken", said => said.textContent), step.text, "spoken");
    case "again": return page.click("#again");
    case "download": {
      const bytes = await context.downloads.bytesOf(step.name);
      return assert.equal(bytes.toString("latin1"), step.text, `the download ${step.name}`);
    }
    case "terminalListing": {
      const bytes = await context.downloads.bytesOf(step.name);
      return assert.deepEqual(bytes, terminalListing(context.keys, step.name), `the download ${step.name}`);
    }
    case "paste": {
      await page.evaluate(text => navigator.clipboard.writeText(text), step.text);
      return harness.press(page, step.name);
    }
    case "kept": return assertKept(page, step.text);
    case "saidAsTerminal": {
      const said = await page.evaluate(() => window.saidInPage.join("\n"));
      const expected = [...spokenLines(terminalRun(context.keys).transcript), "TALIX has ended with exit code 0."];
      return assert.equal(said, expected.join("\n"), "what the live region said");
    }
    case "leave": return assertAsksBeforeLeaving(page);
    case "listingSoFar": {
      await page.click("#listing-download");
      const bytes = await context.downloads.bytesOf(step.name);
      const whole = terminalRun(context.keys, step.name).listing;
      assert.ok(bytes.length >= 128, `${bytes.length} bytes of the listing so far`);
      return assert.deepEqual(bytes, whole.subarray(0, bytes.length), "the listing so far");
    }
    case "fits": return assertFits(page);
    case "contextMenu": {
      const box = await (await page.$("#screen")).boundingBox();
      const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
      await page.mouse.click(x, y, {button: "right"});
      const under = await page.evaluate((x, y) => [document.elementFromPoint(x, y)?.id, document.activeElement.id], x, y);
      return assert.deepEqual(under, ["keys", "keys"], "the element under the context menu, and the focus");
    }
    case "zoom": {
      // 200 %: the window's CSS pixels halve, each drawn with two device pixels.
      const now = page.viewport();
      return page.setViewport({...now, width: now.width / 2, height: now.height / 2,
                               deviceScaleFactor: 2 * (now.deviceScaleFactor ?? 1)});
    }
    default: throw new Error(`no such step: ${step.kind}`);
  }
}

// Records, before the page's own scripts run, what the live region says and
// which keys the page took from the browser.
function watchPage() {
  window.saidInPage = [];
  window.keptKeys = [];
  addEventListener("keydown", event => window.keptKeys.push({key: event.key, taken: event.defaultPrevented}));
  addEventListener("DOMContentLoaded", () => {
    const spoken = document.getElementById("spoken");
    new MutationObserver(records => {
      for (const record of records) for (const node of record.addedNodes) window.saidInPage.push(node.textContent);
    })
        .observe(spoken, {childList: true, characterData: true, subtree: true});
  });
}

async function runCase(browser, url, downloads, steps, window) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", error => errors.push(String(error)));
  await page.setViewport(window);
  await page.evaluateOnNewDocument(watchPage);
  try {
    downloads.reset();
    const context = {url, downloads, keys: ""};
    if (steps[0].kind !== "link") await page.goto(url);
    for (const step of steps) await runStep(page, step, context);
    assert.deepEqual(errors.filter(e => !/ExitStatus/.test(e)), [], "errors in the page");
  } finally {
    await page.close();
  }
}

harness.withBrowser(pageDir, async (browser, root) => {
  const url = root + "console.html";
  const cases = JSON.parse(execFileSync(casesProgram, {encoding: "utf8"}));
  const names = only.length > 0 ? only : Object.keys(cases);
  const downloadDir = fs.mkdtempSync(path.join(os.tmpdir(), "talix-web-downloads-"));
  let failed = 0;
  try {
    const downloads = await harness.collectDownloads(browser, downloadDir);
    await browser.defaultBrowserContext().overridePermissions(new URL(url).origin,
                                                                ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    for (const [windowName, window] of Object.entries(Windows))
      for (const name of names) {
        try {
          assert.ok(name in cases, `no case named ${name}`);
          await runCase(browser, url, downloads, cases[name], window);
          console.log(`ok    ${name} (${windowName})`);
        } catch (e) {
          ++failed;
          console.log(`FAIL  ${name} (${windowName})\n${e.message}`);
        }
      }
  } finally {
    fs.rmSync(downloadDir, {recursive: true, force: true});
  }
  const runs = names.length * Object.keys(Windows).length;
  console.log(`${runs - failed} of ${runs} runs passed`);
  if (failed > 0) process.exitCode = 1;
});
