// The page around the program (console.html): it draws the screen the
// console hands over, scaled to fit the window, takes the keys the program
// reads and leaves the others to the browser, types a paste, offers each
// listing file as a download when it is closed (and the open one before the
// page is left), keeps the history across starts and shows how the run ended. The console's side is
// console/web/web_console.cpp.
"use strict";

const talixPage = (() => {
  const Columns = 80, Lines = 25;
  const BreakKey = -1;
  const StandIn = 0xa4;  // for a character beyond Latin-1, as the other consoles
  const screen = document.getElementById("screen");
  const field = document.getElementById("keys");
  const spoken = document.getElementById("spoken");
  const listingBar = document.getElementById("listing");

  // ---- The screen --------------------------------------------------------

  const lineElements = [];
  const shownLines = [];
  for (let i = 0; i < Lines; ++i) {
    const line = document.createElement("span");
    lineElements.push(line);
    shownLines.push(null);
    screen.append(line, "\n");
  }
  let cursorRow = -1;
  // For the benchmark: when the first frame came, and the last keydown and
  // paint, each with the number of keydowns so far.
  const timings = {firstFrame: null, keyDown: null, keyDowns: 0, lastPaint: null, paintedKeyDowns: 0};

  const isPrintable = code => (code >= 32 && code <= 126) || code >= 160;
  // What a cell shows for each code: itself, or a blank for a control code.
  const Shown = Uint16Array.from({length: 256}, (_, code) => isPrintable(code) ? code : 32);
  const lineCodes = new Uint16Array(Columns);

  function lineText(cells, row) {
    for (let i = 0; i < Columns; ++i) lineCodes[i] = Shown[cells[row * Columns + i]];
    return String.fromCharCode.apply(null, lineCodes);
  }

  function showLine(row, text, cursorColumn) {
    const line = lineElements[row];
    if (cursorColumn < 0) {
      line.textContent = text;
      return;
    }
    const column = Math.min(cursorColumn, Columns - 1);
    const cursor = document.createElement("span");
    cursor.className = "cursor";
    cursor.textContent = text[column];
    line.replaceChildren(text.slice(0, column), cursor, text.slice(column + 1));
  }

  // The live region says each line once, when the cursor has left it (the
  // lines are numbered from the start of the run, `topLine` the screen's
  // top one), and at the end of the run the rest of the screen.
  let spokenUpTo = 0;  // the number of the first line not yet said
  // What is said in one turn of the page goes out at once, so that a later
  // line does not cut off an earlier one.
  let toSay = [];
  function say(fromRow, toRow, more = []) {
    const said = [];
    for (let i = Math.max(0, fromRow); i < toRow; ++i) if (shownLines[i].trim() !== "") said.push(shownLines[i].trimEnd());
    said.push(...more);
    if (said.length === 0) return;
    if (toSay.length === 0) queueMicrotask(() => {
      spoken.textContent = toSay.join("\n");
      toSay = [];
    });
    toSay.push(...said);
  }

  let shownTop = 0;
  // Redraws the lines that changed, and says the lines finished since.
  function paint(cells, row, column, topLine) {
    for (let i = 0; i < Lines; ++i) {
      const text = lineText(cells, i);
      if (text === shownLines[i] && i !== row && i !== cursorRow) continue;
      shownLines[i] = text;
      showLine(i, text, i === row ? column : -1);
    }
    cursorRow = row;
    shownTop = topLine;
    if (topLine + row > spokenUpTo) {
      say(spokenUpTo - topLine, row);
      spokenUpTo = topLine + row;
    }
    timings.lastPaint = performance.now();
    timings.paintedKeyDowns = timings.keyDowns;
    if (timings.firstFrame === null) requestAnimationFrame(() => { timings.firstFrame = performance.now(); });
  }

  // The screen as it stands in the page: 25 lines without trailing blanks.
  function screenText() {
    return screen.textContent.split("\n").slice(0, Lines).map(line => line.replace(/ +$/, "") + "\n").join("");
  }

  // ---- Keys ---------------------------------------------------------------

  let queue = [];
  let waiting = null;  // the program's key read, while it waits
  let broken = false;
  let running = false;

  function deliver(...codes) {
    if (!running) return;
    queue.push(...codes);
    if (waiting !== null && queue.length > 0) {
      const resume = waiting;
      waiting = null;
      resume(queue.shift());
    }
  }

  function breakRun() {
    if (!running) return;
    broken = true;
    if (waiting !== null) {
      const resume = waiting;
      waiting = null;
      resume(BreakKey);
    }
  }

  function nextKey() {
    if (broken) return Promise.resolve(BreakKey);
    if (queue.length > 0) return Promise.resolve(queue.shift());
    return new Promise(resume => { waiting = resume; });
  }

  // The code of a character typed: Latin-1 as itself, the stand-in beyond,
  // nothing for a control character.
  function codeOf(character) {
    const c = character.codePointAt(0);
    if (c > 255) return StandIn;
    return isPrintable(c) ? c : null;
  }

  function typeText(text) {
    for (const character of text) {
      const code = codeOf(character);
      if (code !== null) deliver(code);
    }
  }

  // Keys without a character, as a PC keyboard gives them: 0, then the code.
  // The function keys, Insert and Tab the program reads nowhere: they stay
  // the browser's (reload, full screen, developer tools, Shift-Insert's
  // paste, moving the focus).
  const ExtendedKeys = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Delete: 83,
  };
  const EditingKeys = {Enter: 13, Backspace: 8, Escape: 27};

  // Of the control keys the program reads Ctrl-C alone; the others (Ctrl-V's
  // paste, Ctrl-R, Ctrl-T, Ctrl-minus's zoom) stay the browser's.
  const controlCode = event => event.code === "KeyC" && !event.shiftKey ? 3 : null;

  // Ctrl-Pause (which browsers may call Cancel), Break, and for keyboards
  // without them Ctrl-\, as in the other builds.
  function isBreak(event) {
    if (event.key === "Break") return true;
    return event.ctrlKey && (event.key === "Pause" || event.key === "Cancel" || event.key === "\\" ||
                             event.code === "Backslash" || event.code === "Pause");
  }

  const selectionInScreen = () => {
    const selection = document.getSelection();
    return selection !== null && !selection.isCollapsed && screen.contains(selection.anchorNode);
  };

  // The keys the text field would not turn into characters; the others
  // come through its input events, dead keys and input methods included.
  // A key pressed elsewhere in the page gives the field its focus first, so
  // that the character lands there.
  function onKeyDown(event) {
    if (!running || event.isComposing || event.metaKey) return;
    if (event.ctrlKey && event.code === "KeyC" && selectionInScreen()) return;  // the copy of a selection
    if (document.activeElement !== field) field.focus();
    timings.keyDown = performance.now();
    ++timings.keyDowns;
    if (isBreak(event)) {
      event.preventDefault();
      breakRun();
    } else if (event.altKey) {
      return;
    } else if (event.key in EditingKeys && !event.ctrlKey) {
      event.preventDefault();
      deliver(EditingKeys[event.key]);
    } else if (event.key in ExtendedKeys && !event.ctrlKey) {
      event.preventDefault();
      deliver(0, ExtendedKeys[event.key]);
    } else if (event.ctrlKey) {
      const code = controlCode(event);
      if (code === null) return;
      event.preventDefault();
      deliver(code);
    }
  }

  let composing = false;
  function takeTypedText() {
    if (composing) return;
    const text = field.value;
    field.value = "";
    typeText(text);
  }

  // A paste types its characters, a line end as Enter.
  function onPaste(event) {
    if (!running) return;
    event.preventDefault();
    const text = event.clipboardData?.getData("text/plain") ?? "";
    text.split(/\r\n|\r|\n/).forEach((line, i) => {
      if (i > 0) deliver(13);
      typeText(line);
    });
  }

  // The context menu over the screen is the key field's, with its Paste: the
  // field moves under the pointer as the right button goes down, before the
  // browser looks for what the menu is over.
  function onPointerDown(event) {
    if (!running || event.button !== 2 || selectionInScreen()) return;
    field.style.left = `${event.pageX - 4}px`;
    field.style.top = `${event.pageY - 4}px`;
    field.focus();
  }

  // On-screen keyboards may give Enter and Backspace as edits of the field
  // alone, without a key of their own.
  const EditsAsKeys = {insertLineBreak: 13, insertParagraph: 13, deleteContentBackward: 8};
  function onBeforeInput(event) {
    if (!running || !(event.inputType in EditsAsKeys)) return;
    event.preventDefault();
    deliver(EditsAsKeys[event.inputType]);
  }

  document.addEventListener("keydown", onKeyDown);
  field.addEventListener("beforeinput", onBeforeInput);
  field.addEventListener("compositionstart", () => { composing = true; });
  field.addEventListener("compositionend", () => { composing = false; takeTypedText(); });
  field.addEventListener("input", takeTypedText);
  field.addEventListener("paste", onPaste);
  document.addEventListener("pointerdown", onPointerDown);
  // A click on the page gives the keys back to the field, but leaves a
  // selection of the screen's text to be copied.
  document.addEventListener("mouseup", () => { if (!selectionInScreen()) field.focus(); });

  // ---- The bell -----------------------------------------------------------

  let audio = null;
  let bellsRung = 0;
  function bell() {
    ++bellsRung;
    try {
      audio ??= new AudioContext();
      const tone = audio.createOscillator(), level = audio.createGain();
      tone.frequency.value = 880;
      level.gain.value = 0.1;
      tone.connect(level).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.08);
    } catch (e) {
      // A page without sound rings no bell.
    }
  }

  // ---- Listing files as downloads -------------------------------------------

  const downloads = [];
  function offerDownload(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], {type: "application/octet-stream"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    downloads.push(name);
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  const baseName = path => path.slice(path.lastIndexOf("/") + 1);
  const written = (FS, stream) => (stream.flags & 3) !== 0 && stream.node && FS.isFile(stream.node.mode);

  // Every regular file the program wrote is offered as it is closed: the
  // listing at O, at another F and at the end of the run. While one is
  // open, the page offers it as written so far, and asks before it is left.
  let openFiles = new Set();
  let files = null;
  function watchFiles(FS) {
    files = FS;
    openFiles = new Set();
    const open = FS.open, close = FS.close;
    FS.open = (...args) => {
      const stream = open(...args);
      if (written(FS, stream)) openFiles.add(stream.path);
      showListingBar();
      return stream;
    };
    FS.close = stream => {
      const path = stream.path, wrote = written(FS, stream);
      close(stream);
      openFiles.delete(path);
      showListingBar();
      if (wrote) offerDownload(baseName(path), FS.readFile(path));
    };
  }

  function showListingBar() {
    listingBar.hidden = openFiles.size === 0;
    const [path] = openFiles;
    if (path !== undefined) document.getElementById("listing-name").textContent = baseName(path);
  }

  function offerOpenListing() {
    for (const path of openFiles) offerDownload(baseName(path), files.readFile(path));
  }

  document.getElementById("listing-download").addEventListener("click", offerOpenListing);
  window.addEventListener("beforeunload", event => {
    if (!running || openFiles.size === 0) return;
    event.preventDefault();
    event.returnValue = "";
  });

  // ---- The run --------------------------------------------------------------

  let report = "";
  let ended = null;  // the exit code, once the run has ended

  // `code` is null when the program broke down inside (a failed assertion
  // of the run-time, memory exhausted); `report` then says how.
  function showEnd(code) {
    if (!running) return;
    running = false;
    ended = code;
    screen.classList.add("ended");
    document.getElementById("ending").textContent =
        code === null ? "TALIX has stopped." : `TALIX has ended with exit code ${code}.`;
    document.getElementById("report").textContent = report;
    document.getElementById("ended").hidden = false;
    say(spokenUpTo - shownTop, Lines, [document.getElementById("ending").textContent]);
    openFiles.clear();
    showListingBar();
    document.getElementById("again").focus();
  }

  // The keys of a link that ends in #e=EXPRESSION: E, the line, Enter.
  function linkKeys() {
    const found = /^#e=(.*)$/s.exec(location.hash);
    if (found === null) return;
    let line;
    try {
      line = decodeURIComponent(found[1]);
    } catch (e) {
      line = found[1];
    }
    deliver("E".charCodeAt(0));
    typeText(line);
    deliver(13);
  }

  function start(withLink) {
    queue = [];
    waiting = null;
    broken = false;
    report = "";
    ended = null;
    running = true;
    spokenUpTo = 0;
    screen.classList.remove("ended");
    document.getElementById("ended").hidden = true;
    if (withLink) linkKeys();
    field.focus();
    createTalix({
      talixPage: api,
      preRun: [module => watchFiles(module.FS)],
      onExit: showEnd,
      onAbort: what => { report ||= String(what); showEnd(null); },
      print: () => {},
      printErr: () => {},
    });
  }

  document.getElementById("again").addEventListener("click", () => start(false));
  // A link opened in the same tab starts the page anew with its line.
  window.addEventListener("hashchange", () => { if (location.hash.startsWith("#e=")) location.reload(); });

  // The lines typed in this page's runs, as Latin-1 codes, oldest first: a
  // new start takes them as its history.
  const typedLines = [];
  const HistoryKept = 100;
  function remember(codes) {
    if (codes.every(code => code === 32)) return;
    typedLines.push(codes);
    if (typedLines.length > HistoryKept) typedLines.shift();
  }

  const api = {
    paint, nextKey, bell, remember,
    historyLine: index => index < typedLines.length ? typedLines[index] : null,
    bellsRung: () => bellsRung,
    report: bytes => { report = String.fromCharCode(...bytes); },
    // For tests and benchmarks: what the page shows and how it went.
    screenText,
    exitCode: () => ended,
    downloads,
    timings,
  };
  start(true);
  return api;
})();
