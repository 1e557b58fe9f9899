// Takes the README's picture of the page: a table opened from a link.
//   node screenshot.js PAGE_DIR OUT.png
"use strict";

const harness = require("./page_harness.js");

const [pageDir, out] = process.argv.slice(2);
const Line = "a(b+c)>d@e'f";

harness.withBrowser(pageDir, async (browser, url) => {
  const page = await browser.newPage();
  await page.setViewport({width: 880, height: 560});
  await page.goto(url + "#e=" + encodeURIComponent(Line));
  await page.waitForFunction(() => /\nS : $/.test(talixPage.screenText().trimEnd() + " "), {polling: "mutation"});
  await page.screenshot({path: out});
});
