// The page in headless Chromium, through the cases that page_cases prints:
// keys in, the whole screen, exit code and listing files out.
//   node page_test.js PAGE_DIR PAGE_CASES TALIX [CASE...]
// PAGE_DIR is the built page, PAGE_CASES the program that prints the cases,
// TALIX the terminal build, which writes the listing the page's download is
// compared with. Without CASE names every case runs.
"use strict";

const assert = require("node:assert/strict");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const harness = require("./page_harness.js");

const [pageDir, casesProgram, talixArgument, ...only] = process.argv.slice(2);
const talix = path.resolve(talixArgument);

// The listing that the terminal build writes for `keys`, piped in.
function terminalListing(keys, name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "talix-web-listing-"));
  try {
    execFileSync(talix, [], {cwd: dir, input: Buffer.from(keys, "utf8"), env: {...process.env, LANG: "C.UTF-8"},
                             stdio: ["pipe", "ignore", "inherit"]});
    return fs.readFileSync(path.join(dir, name));
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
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
      await page.waitForFunction(want => talixPage.exitCode() === want, {polling: "mutation", timeout: 10000}, code);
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
    default: throw new Error(`no such step: ${step.kind}`);
  }
}

async function runCase(browser, url, downloads, steps) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", error => errors.push(String(error)));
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

harness.withBrowser(pageDir, async (browser, url) => {
  const cases = JSON.parse(execFileSync(casesProgram, {encoding: "utf8"}));
  const names = only.length > 0 ? only : Object.keys(cases);
  const downloadDir = fs.mkdtempSync(path.join(os.tmpdir(), "talix-web-downloads-"));
  let failed = 0;
  try {
    const downloads = await harness.collectDownloads(browser, downloadDir);
    for (const name of names) {
      try {
        assert.ok(name in cases, `no case named ${name}`);
        await runCase(browser, url, downloads, cases[name]);
        console.log(`ok    ${name}`);
      } catch (e) {
        ++failed;
        console.log(`FAIL  ${name}\n${e.message}`);
      }
    }
  } finally {
    fs.rmSync(downloadDir, {recursive: true, force: true});
  }
  console.log(`${names.length - failed} of ${names.length} cases passed`);
  if (failed > 0) process.exitCode = 1;
});
