// The page around the program: it draws the screen the console hands over,
// takes the keys, offers each listing file as a download when it is closed,
// and shows how the run ended. The console's side is
// console/web/web_console.cpp.
"use strict";

const talixPage = (() => {
  const Columns = 80, Lines = 25;
  const BreakKey = -1;
  const StandIn = 0xa4;  // for a character beyond Latin-1, as the other consoles
  const screen = document.getElementById("screen");
  const field = document.getElementById("keys");
  const spoken = document.getElementById("spoken");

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

  // Redraws the lines that changed, and says them in the live region, but
  // for the echo of typing: the cursor's line alone.
  function paint(cells, row, column) {
    const changed = [];
    let others = false;
    for (let i = 0; i < Lines; ++i) {
      const text = lineText(cells, i);
      if (text === shownLines[i] && i !== row && i !== cursorRow) continue;
      if (text !== shownLines[i] && text.trim() !== "") {
        changed.push(text.trimEnd());
        others ||= i !== row;
      }
      shownLines[i] = text;
      showLine(i, text, i === row ? column : -1);
    }
    cursorRow = row;
    if (others) spoken.textContent = changed.join("\n");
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
  const ExtendedKeys = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  };
  const EditingKeys = {Enter: 13, Backspace: 8, Tab: 9, Escape: 27};

  // Ctrl with a letter gives 1 to 26, with [ ] ^ _ the codes 27 and 29 to
  // 31; Ctrl-@ would give 0, the start of an extended key, so it gives nothing.
  function controlCode(event) {
    const letter = /^Key([A-Z])$/.exec(event.code);
    if (letter !== null) return letter[1].charCodeAt(0) - 64;
    switch (event.key) {
      case "[": return 27;
      case "]": return 29;
      case "^": case "6": return 30;
      case "_": case "-": return 31;
      default: return null;
    }
  }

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

  // Every regular file the program wrote is offered as it is closed: the
  // listing at O, at another F and at the end of the run.
  function watchClosedFiles(FS) {
    const close = FS.close;
    FS.close = stream => {
      const written = (stream.flags & 3) !== 0 && stream.node && FS.isFile(stream.node.mode);
      const path = stream.path;
      close(stream);
      if (written) offerDownload(path.slice(path.lastIndexOf("/") + 1), FS.readFile(path));
    };
  }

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
    screen.classList.remove("ended");
    document.getElementById("ended").hidden = true;
    if (withLink) linkKeys();
    field.focus();
    createTalix({
      talixPage: api,
      preRun: [module => watchClosedFiles(module.FS)],
      onExit: showEnd,
      onAbort: what => { report ||= String(what); showEnd(null); },
      print: () => {},
      printErr: () => {},
    });
  }

  document.getElementById("again").addEventListener("click", () => start(false));
  // A link opened in the same tab starts the page anew with its line.
  window.addEventListener("hashchange", () => { if (location.hash.startsWith("#e=")) location.reload(); });

  const api = {
    paint, nextKey, bell,
    breakPending: () => broken,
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
