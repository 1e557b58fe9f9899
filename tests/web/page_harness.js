// The page in a real browser, for the tests and the benchmark: a static
// server on 127.0.0.1, Debian's Chromium headless under puppeteer-core, and
// the page's screen, keys, exit and downloads as the tests see them.
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const ContentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
};

// Serves the files of `dir` on 127.0.0.1 at a free port; resolves to the
// server and the page's address once it listens.
function servePage(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(root, wanted === "/" ? "index.html" : wanted);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {"Content-Type": ContentTypes[path.extname(file)] ?? "application/octet-stream",
                             "Cache-Control": "no-store"});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve({server, url: `http://127.0.0.1:${server.address().port}/`}));
  });
}

// Chromium from $CHROMIUM or PATH (Debian's /usr/bin/chromium); puppeteer
// downloads no browser of its own.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    const candidate = path.join(dir, "chromium");
    if (dir !== "" && fs.existsSync(candidate)) return candidate;
  }
  throw new Error("no chromium on PATH (set CHROMIUM to its path)");
}

// A fresh headless Chromium with a profile of its own, which `close` removes.
async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "talix-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
                "--autoplay-policy=no-user-gesture-required",
                // Containers give /dev/shm a few megabytes: Chromium keeps its shared memory in /tmp.
                "--disable-dev-shm-usage"];
  // Chromium's sandbox refuses to run as root; nowhere else is it given up.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: chromiumPath(), ignoreDefaultArgs: true, pipe: true, args});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// Files the browser downloads land in `dir` under their download's id; each
// finished one is recorded under the name the page gave it.
async function collectDownloads(browser, dir) {
  const session = await browser.target().createCDPSession();
  await session.send("Browser.setDownloadBehavior", {behavior: "allowAndName", downloadPath: dir, eventsEnabled: true});
  const names = new Map(), finished = [], waiters = [];
  session.on("Browser.downloadWillBegin", event => names.set(event.guid, event.suggestedFilename));
  session.on("Browser.downloadProgress", event => {
    if (event.state !== "completed") return;
    finished.push({name: names.get(event.guid), file: path.join(dir, event.guid)});
    waiters.splice(0).forEach(wake => wake());
  });
  return {
    // The bytes of the first finished download named `name`.
    async bytesOf(name, timeoutMs = 10000) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const done = finished.find(download => download.name === name);
        if (done) return fs.readFileSync(done.file);
        const left = deadline - Date.now();
        if (left <= 0) throw new Error(`no download named ${name}; finished: ${finished.map(d => d.name)}`);
        await new Promise(wake => { waiters.push(wake); setTimeout(wake, left); });
      }
    },
    reset() { finished.length = 0; },
  };
}

// The page's screen as it shows it: 25 lines without trailing blanks.
const screenText = page => page.evaluate(() => talixPage.screenText());

// Waits, as the page changes, until it shows `expected`; otherwise fails
// with what it shows.
async function waitForScreen(page, expected, timeoutMs = 10000) {
  try {
    const shows = want => typeof talixPage !== "undefined" && talixPage.screenText() === want;
    await page.waitForFunction(shows, {polling: "mutation", timeout: timeoutMs}, expected);
  } catch (e) {
    const shown = await screenText(page);
    throw new Error(`the page shows\n${shown}\ninstead of\n${expected}\n(${e.message})`);
  }
}

// Presses a key named as puppeteer names it, with modifiers: "Control+C".
async function press(page, name) {
  const parts = name.split("+");
  const key = parts.pop();
  for (const modifier of parts) await page.keyboard.down(modifier);
  await page.keyboard.press(key.length === 1 ? key.toLowerCase() : key);
  for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
}

// Types keys as a user would: characters as they stand, "\n" as Enter and
// code 3 as Ctrl-C.
async function typeKeys(page, keys) {
  for (const chunk of keys.split(/([\n\x03])/)) {
    if (chunk === "\n") await press(page, "Enter");
    else if (chunk === "\x03") await press(page, "Control+C");
    else if (chunk !== "") await page.keyboard.type(chunk);
  }
}

// Serves the page, starts a browser, runs body(browser, url) and closes
// both; a failure is printed and makes the exit status 1.
async function withBrowser(pageDir, body) {
  try {
    const {server, url} = await servePage(pageDir);
    try {
      const browser = await launchBrowser();
      try {
        await body(browser, url);
      } finally {
        await browser.close();
      }
    } finally {
      server.close();
    }
  } catch (e) {
    console.error(e);
    process.exitCode = 1;
  }
}

module.exports = {servePage, launchBrowser, withBrowser, collectDownloads, screenText, waitForScreen, press, typeKeys};
