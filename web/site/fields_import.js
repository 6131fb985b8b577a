// An archive brought in: refused when too large, read in a worker where the
// browser starts one, merged by the core a batch at a time and written as
// it goes; the status line says how far it is and how it ended.
// A file too large is refused before it is read. A worker reads and
// checks the whole archive (archive_worker.js), so the page goes on
// drawing and answering; nothing is merged before all of it has passed.
// Then it comes over 2,000 records at a time: the core here
// merges each batch and gives what the device must keep of it, written in
// its own transaction while the worker reads out the next, and the status
// says how far it is. The worker holds the whole archive it read (while
// reading, the file's bytes too) until it is ended; this side holds no
// more of it than the records merged so far and one batch in its texts.
// "übernommen" is said once the last batch has landed. One import at a
// time, in the order chosen. The stations' weather the archive carries goes
// first, in one batch: a list of a few records, however long their days.
const recordsPerStep = 2000;
const nextFrame = () => new Promise((resolve) => {
  requestAnimationFrame(() => setTimeout(resolve, 0));
  setTimeout(resolve, 100);  // a page out of sight draws no frame
});

// The reading, in a worker where the browser starts one, else here.
function archiveReader(shell) {
  let worker = null;
  try {
    worker = new Worker(new URL('./archive_worker.js', import.meta.url), { type: 'module' });
  } catch {
    worker = null;
  }
  const here = {
    ask: async (message) => {
      if (message.file) return shell.readArchiveFile(new Uint8Array(await message.file.slice(0, shell.constructor.archiveReadLimit()).arrayBuffer()));
      return message.weather ? shell.archiveWeather() : shell.archiveBatch(message.next);
    },
    end: () => shell.dropArchiveFile(),
  };
  if (!worker) return here;
  let failed = false;
  let readHere = false;
  let waiting = null;  // the answer the worker owes, if any
  // A worker that cannot start (its module or the core not loaded) leaves
  // the reading to the page: a file not yet read is read here. A batch of
  // a file the lost worker read fails the import, asked or owed: this
  // page's core never read that file, and would answer "done".
  const fallback = (message) => {
    if (message.file) readHere = true;
    return readHere ? here.ask(message) : Promise.reject(new Error('the worker that read the file is gone'));
  };
  const fail = () => {
    worker.terminate();
    failed = true;
    const owed = waiting;
    waiting = null;
    owed && fallback(owed.message).then(owed.resolve, owed.reject);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    fail();
  };
  worker.onmessageerror = fail;
  worker.onmessage = ({ data }) => {
    if (data.unstarted) {
      fail();
      return;
    }
    const owed = waiting;
    waiting = null;
    owed?.resolve(data);
  };
  return {
    ask: (message) => (failed ? fallback(message) : new Promise((resolve, reject) => {
      waiting = { message, resolve, reject };
      worker.postMessage(message);
    })),
    end: () => (failed ? here.end() : worker.terminate()),  // again: no harm
  };
}

// An import's text stays in the status line when "Felder" is closed
// meanwhile, and is shown again when it opens: its result is never lost.
// Whatever an import says ends the offer of "Rückgängig" (endUndoOffer),
// the core's and its button alike, as any other act's notice does.
export function archiveImport({ shell, word, page, status, writer, store, isOpen, redraw, endUndoOffer }) {
  let importRunning = false;
  let importUnseen = false;
  async function importFile(file) {
    endUndoOffer();
    const tooLarge = shell.archiveTooLarge(file.size);
    if (tooLarge) {
      page.showError(tooLarge);
      return;
    }
    writer.hold();
    importRunning = true;
    let wrote = false;
    let begun = false;
    const reader = archiveReader(shell);
    try {
      status.textContent = word('ReadingArchive');
      await nextFrame();
      const head = await reader.ask({ file });
      if (head.error !== undefined) {
        status.replaceChildren();
        page.showError(head.error);
        return;
      }
      if (head.weather > 0) {
        // The worker's refusal is no empty list of weather: said as a batch's.
        const weather = await reader.ask({ weather: true });
        const merged = weather.error !== undefined ? weather : shell.mergeWeather(weather);
        if (merged.error !== undefined) {
          status.replaceChildren();
          page.showError(merged.error);
          return;
        }
        if (merged.records.length) {
          wrote = true;
          if (!await writer.keep(merged.records, [], true)) {
            status.replaceChildren();
            return;
          }
        }
      }
      shell.beginImport(head.fields, head.samples, head.unreadable);
      begun = true;
      const said = shell.importMessages();
      status.textContent = said.saving;
      let landed = true;
      let next = reader.ask({ next: recordsPerStep });
      for (let read = null; landed && !read?.done;) {
        read = await next;
        if (read.error !== undefined) {
          page.showError(read.error);
          landed = false;
          break;
        }
        if (read.done) {
          reader.end();  // its memory back before the writing ends
        } else {
          // The worker reads out the next batch while this one is written.
          next = reader.ask({ next: recordsPerStep });
          next.catch(() => {});  // said when awaited
        }
        // The worker's core wrote each text; one this core cannot read stops it all.
        const merged = shell.mergeRecords(read.fields, read.samples);
        // A batch given up after its merging holds records here that were
        // never written: kept as this tab's own, not dropped by a reading.
        // (The core marks for itself what a merge cut short had taken.)
        if (merged.error !== undefined) {
          page.showError(merged.error);
          landed = false;
        } else if (merged.refused.length) {
          page.showError(merged.refused.join(' '));
          landed = false;
          shell.recordsWriteFailed(merged.records, []);
        } else if (merged.records.length) {
          // The other tabs read the whole store anew when told: told once
          // the import ends, landed or not, not at every step.
          wrote = true;
          landed = await writer.keep(merged.records, [], true);
        }
        if (landed) status.textContent = merged.progress;
      }
      // Said before the import is let go: how far it got.
      const done = shell.importMessages();
      if (landed) writer.mend(shell.importEntries());
      else shell.dropImport();
      if (isOpen()) redraw();
      status.textContent = landed ? done.message : done.failed;
    } catch {
      // The file gone or unreadable since it was chosen, a worker lost:
      // said in the core's words, never left to the change handler, with
      // how far the import got where it had begun.
      const failed = begun ? shell.importMessages().failed : '';
      shell.dropImport();
      status.textContent = failed;
      page.showError(word('ArchiveNotRead'));
    } finally {
      reader.end();
      if (wrote) store.tell();
      writer.release();
      importRunning = false;
      importUnseen = !isOpen() && status.textContent !== '';
    }
  }

  let importing = Promise.resolve();
  return {
    // One import at a time, in the order chosen.
    choose(file) {
      const run = importing.then(() => importFile(file));
      importing = run.catch(() => {});  // the next import still runs
    },
    // Whether the status line holds an import's text, running or unseen.
    holdsStatus: () => importRunning || importUnseen,
    // "Felder" opened: an unseen result is seen now.
    seen() { importUnseen = false; },
  };
}
