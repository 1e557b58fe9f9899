// Takes the pictures of both pages: the workbench and the console, in a
// desktop's window and a phone's, in the light and the dark scheme, as
// OUT_DIR/{workbench,console}-{desktop,phone}-{light,dark}.png. The README's
// are docs/workbench.png (workbench-desktop-light) and docs/web_page.png
// (console-desktop-light).
//   node screenshot.js PAGE_DIR OUT_DIR
"use strict";

const path = require("node:path");
const harness = require("./page_harness.js");

const [pageDir, outDir] = process.argv.slice(2);
const Windows = {
  desktop: {width: 1280, height: 800},
  phone: {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
};
const Workbench = "(ab)'=a'+b'?\na'c+bc'+ab\nac+b'c+ab";
const ConsoleLine = "a(b+c)>d@e'f";

async function shoot(browser, url, window, scheme, name) {
  const page = await browser.newPage();
  await page.setViewport(window);
  await page.emulateMediaFeatures([{name: "prefers-color-scheme", value: scheme}]);
  if (name === "workbench") {
    await page.goto(url + "index.html#e=" + encodeURIComponent(Workbench) + "&steps=1");
    await page.waitForFunction(() => typeof workbench !== "undefined" && workbench.timings.complete !== null);
  } else {
    await page.goto(url + "console.html#e=" + encodeURIComponent(ConsoleLine));
    await page.waitForFunction(() => /\nS : $/.test(talixPage.screenText().trimEnd() + " "), {polling: "mutation"});
  }
  await page.screenshot({path: path.join(outDir, `${name}-${Object.keys(Windows).find(k => Windows[k] === window)}-${scheme}.png`),
                         fullPage: name === "workbench"});
  await page.close();
}

harness.withBrowser(pageDir, async (browser, url) => {
  for (const name of ["workbench", "console"])
    for (const window of Object.values(Windows))
      for (const scheme of ["light", "dark"]) await shoot(browser, url, window, scheme, name);
});
