// The fields and their samples: "Probe speichern" saves the visible panel
// as a sample of a field, "Felder" lists the fields, a field's samples, its
// chart and harvest forecast, and carries the records out and in (season
// file, archive, printed report). Loaded on the first tap on either button,
// with the stored records. Only the DOM, its events and the effects it
// applies are here: every decision, word, number and date comes from the
// core's Season, through web/web_shell_fields.cpp.
import { button, element } from './elements.js';
import { recordStore } from './records.js';
import { seasonFieldsDialog } from './season_dialog.js';

export async function setUpFields(page) {
  const { shell, byId } = page;
  const word = (key) => shell.fieldText(key);
  const store = recordStore({
    notSaved: (reason) => shell.recordsNotSaved(reason),
    cannotRead: (reason) => shell.recordsNotRead(reason),
    newer: word('NewerVersionStored'),
  });
  const today = () => {
    const now = new Date();
    return [now.getFullYear(), now.getMonth() + 1, now.getDate()];
  };

  const seed = new Uint32Array(8);
  crypto.getRandomValues(seed);
  shell.seedRecords([...seed]);
  // What cannot be read is said, and the rest is shown. The samples go to
  // the core a few hundred at a time, so that typing is not held up while a
  // season of thousands is read.
  async function loadInSteps({ fields, samples }) {
    const refusedHere = [...shell.loadRecords(fields, [])];
    for (let i = 0; i < samples.length; i += 500) {
      refusedHere.push(...shell.loadRecords([], samples.slice(i, i + 500)));
      await new Promise((resolve) => { setTimeout(resolve, 0); });
    }
    return refusedHere;
  }
  // Another tab's writes are heard from before the first read, so that none
  // made while a long season loads is missed (readAgain, below).
  let otherTabWrote = false;
  let readAgain = () => { otherTabWrote = true; };
  store.onOtherTabWrote(() => readAgain());
  const stored = await store.read();
  const refused = stored.failure ? [stored.failure] : await loadInSteps(stored);

  // While something is still to be written (a write running, an archive
  // between its batches), leaving the page asks first: a reload or a closed
  // tab would lose what has not landed.
  let holding = 0;
  const askFirst = (event) => {
    event.preventDefault();
    event.returnValue = true;  // browsers that still ask for it
  };
  function hold() {
    holding += 1;
    if (holding === 1) window.addEventListener('beforeunload', askFirst);
  }
  function release() {
    holding -= 1;
    if (holding === 0) window.removeEventListener('beforeunload', askFirst);
  }

  // A record written to the device, or why not: the core keeps it either
  // way. True once the transaction has landed.
  let pending = 0;  // writes not yet landed
  async function keep(records, deletes = [], quiet = false) {
    pending += 1;
    hold();
    const outcome = await store.write(records, deletes, { quiet });
    pending -= 1;
    release();
    if (outcome.failure) {
      shell.recordsWriteFailed();
      page.showError(outcome.failure);
    }
    if (otherTabWrote && pending === 0) readAgain();
    return !outcome.failure;
  }

  const fieldNames = element('datalist', { id: 'Felder_Namen' });
  const fillNames = () => fieldNames.replaceChildren(...shell.fieldRows().map((row) => element('option', { value: row.name })));

  // A dialog that asks for a field's name, typed or chosen from the list of
  // fields. `done` takes the name once confirmed and returns false when the
  // act failed (its error is shown; the focus stays there); `after` puts
  // the focus back.
  function fieldNameDialog({ dialogId, inputId, prompt, confirmId, cancelId, enterKeyHint }, done, after) {
    const input = element('input', { id: inputId, type: 'text', autocomplete: 'off' });
    if (enterKeyHint) input.enterKeyHint = enterKeyHint;
    input.setAttribute('list', fieldNames.id);
    const dialog = element('dialog', { id: dialogId, className: 'fields-dialog' }, [
      element('form', { method: 'dialog' }, [
        element('label', { htmlFor: inputId, textContent: word(prompt) }),
        input,
        element('div', { className: 'fields-actions' }, [
          element('button', { id: confirmId, className: 'button', value: 'ok', textContent: word('Save') }),
          element('button', { id: cancelId, className: 'button', value: 'cancel', type: 'button', textContent: word('Cancel') }),
        ]),
      ]),
    ]);
    dialog.querySelector(`#${cancelId}`).addEventListener('click', () => dialog.close('cancel'));
    dialog.addEventListener('close', () => {
      if (dialog.returnValue === 'ok' && done(input.value) === false) return;
      after();
    });
    function ask() {
      fillNames();
      input.value = '';
      dialog.returnValue = '';
      dialog.showModal();
      input.focus();
    }
    return { dialog, ask };
  }

  // ---- "Probe speichern" ----
  const saveMessage = element('p', { id: 'Probe_Meldung', className: 'fields-message' });
  saveMessage.setAttribute('role', 'status');
  let focusAfterSave = null;
  let saves = 0;  // the message tells of the newest
  const { dialog: saveDialog, ask: askForName } = fieldNameDialog(
    { dialogId: 'Probe_Dialog', inputId: 'Probe_Feld', prompt: 'ChooseField', confirmId: 'Probe_Speichern', cancelId: 'Probe_Abbrechen', enterKeyHint: 'done' },
    (name) => {
      const saved = shell.saveSample(name, ...today());
      if (saved.error !== undefined) {
        page.showError(saved.error);
        return false;
      }
      // "gespeichert" once it is on the device, not before.
      const act = ++saves;
      saveMessage.textContent = saved.saving;
      keep(saved.records).then((landed) => {
        if (act === saves || !landed) saveMessage.textContent = landed ? saved.message : saved.failed;
      });
      if (fieldsDialog.open) {
        chosenSample = saved.sampleId;
        showFields(saved.fieldId);
      }
      showUndo(saved);
      return true;
    },
    () => focusAfterSave?.focus());

  function askForField() {
    focusAfterSave = document.activeElement;
    askForName();
  }

  // ---- the season's file: the fields ticked, all at first ----
  const { dialog: seasonDialog, ask: askForSeason } = seasonFieldsDialog({
    shell,
    word,
    save: (file) => page.save(file.name, file.bytes, word('SeasonExport')),
    after: () => byId('Saison_Export').focus(),
  });

  // ---- "Felder" ----
  const status = element('p', { id: 'Felder_Meldung', className: 'fields-message' });
  status.setAttribute('role', 'status');
  const list = element('div', { id: 'Felder_Liste', className: 'field-list' });
  const detail = element('section', { id: 'Feld_Ansicht', className: 'field-detail', hidden: true });
  const fileInput = element('input', { type: 'file', id: 'Archiv_Datei', accept: '.json,application/json', hidden: true });
  const fieldsDialog = element('dialog', { id: 'Felder', className: 'fields-view' }, [
    element('div', { className: 'fields-head' }, [
      element('h2', { id: 'Felder_Titel', textContent: word('FieldsTitle') }),
      button('Felder_Schliessen', word('Close'), () => fieldsDialog.close()),
    ]),
    status, list, detail,
    element('div', { className: 'fields-actions fields-all' }, [
      button('Saison_Export', word('SeasonExport'), askForSeason),
      button('Archiv_Export', word('ExportArchive'), () => {
        page.save(shell.constructor.archiveName(), new TextEncoder().encode(shell.exportArchive()), word('ExportArchive'), 'application/json');
      }),
      button('Archiv_Import', word('ImportArchive'), () => fileInput.click()),
      fileInput,
    ]),
  ]);
  fieldsDialog.setAttribute('aria-labelledby', 'Felder_Titel');

  let chosenField = null;
  let chosenSample = null;
  const targets = shell.constructor.targetRange();
  let target = targets.initial;

  let rows = [];  // the list as last drawn
  function showFields(fieldId = chosenField) {
    rows = shell.fieldRows();
    chosenField = rows.some((row) => row.fieldId === fieldId) ? fieldId : null;
    if (!rows.length) {
      list.replaceChildren(element('p', { textContent: word('NoFields') }));
    } else {
      list.replaceChildren(element('ul', {}, rows.map((row) => {
        const pick = element('button', { type: 'button', className: 'field-row' }, [
          element('span', { className: 'field-name', textContent: row.name }),
          element('span', { className: 'field-last', textContent: [row.lastDate, row.figures].filter(Boolean).join(' · ') }),
        ]);
        pick.dataset.field = row.fieldId;
        pick.setAttribute('aria-pressed', String(row.fieldId === chosenField));
        pick.addEventListener('click', () => {
          chosenSample = shell.sampleChosenOnOpening(row.fieldId) || null;
          showFields(row.fieldId);
          list.querySelector(`[data-field="${row.fieldId}"]`).focus();
        });
        return element('li', {}, [pick]);
      })));
    }
    showField();
  }

  // The advisor's name, kept while the page is open.
  const advisorInput = element('input', { id: 'Berater', type: 'text', autocomplete: 'name' });
  const targetInput = element('input', { id: 'Ziel_TM', type: 'number', min: targets.lowest, max: targets.highest, step: targets.step, value: target, inputMode: 'decimal' });
  targetInput.addEventListener('change', () => {
    target = shell.clampedTarget(targetInput.valueAsNumber);
    targetInput.value = target;
    showField();
  });

  function showField() {
    detail.hidden = chosenField === null;
    if (chosenField === null) return;
    const samples = shell.sampleRows(chosenField);
    // One gone (deleted, or by another tab) leaves the one the core chooses.
    if (!samples.some((row) => row.sampleId === chosenSample)) chosenSample = shell.sampleChosenOnOpening(chosenField) || null;
    const name = rows.find((row) => row.fieldId === chosenField).name;
    const sampleList = samples.length
      ? element('ul', { className: 'sample-list' }, samples.map((row) => {
        const pick = element('button', { type: 'button', className: 'sample-row', textContent: `${row.date} · ${row.panel} · ${row.figures}` });
        pick.dataset.sample = row.sampleId;
        pick.setAttribute('aria-pressed', String(row.sampleId === chosenSample));
        pick.addEventListener('click', () => {
          chosenSample = row.sampleId;
          showField();
          detail.querySelector(`[data-sample="${row.sampleId}"]`).focus();
        });
        return element('li', {}, [pick]);
      }))
      : element('p', { textContent: word('NoSamples') });
    const chart = element('div', { className: 'chart-box' });
    const sampleActions = element('div', { className: 'fields-actions' }, [
      button('Probe_Oeffnen', word('OpenSample'), openChosen),
      button('Probe_Verschieben', word('MoveSample'), askToMove),
      button('Probe_Loeschen', word('DeleteSample'), deleteChosen),
    ]);
    for (const b of sampleActions.children) b.disabled = chosenSample === null;
    detail.replaceChildren(
      element('h3', { textContent: name }),
      sampleList,
      sampleActions,
      chart,
      element('label', { className: 'target' }, [element('span', { textContent: word('Target') }), targetInput]),
      element('p', { id: 'Vorhersage', className: 'forecast', textContent: shell.forecastLine(chosenField, target) }),
      element('label', { className: 'advisor' }, [element('span', { textContent: word('Advisor') }), advisorInput]),
      button('Bericht_Drucken', word('PrintReport'), printReport),
    );
    // Drawn at the size it is shown, so its labels keep the page's size.
    chart.innerHTML = shell.chartSvg(chosenField, target, chart.clientWidth || 360, 220);
  }

  function openChosen() {
    const effects = shell.openSample(chosenSample);
    page.closeNotice();
    fieldsDialog.close();
    page.applyAll(effects);
    page.remember();
  }

  // ---- moving, deleting ----
  const { dialog: moveDialog, ask: askToMove } = fieldNameDialog(
    { dialogId: 'Verschieben_Dialog', inputId: 'Probe_Ziel', prompt: 'MovePrompt', confirmId: 'Verschieben_OK', cancelId: 'Verschieben_Abbrechen' },
    (name) => {
      const moved = shell.moveSample(chosenSample, name);
      if (moved.error !== undefined) {
        page.showError(moved.error);
        return false;
      }
      status.textContent = moved.message;
      showUndo(moved);
      keep(moved.records, moved.deletes);
      showFields(moved.fieldId);
      return true;
    },
    () => byId('Probe_Verschieben')?.focus());

  // "Rückgängig" stands beside the notice while the core offers it.
  const undo = button('Probe_Zurueck', shell.text('Undo'), () => {
    const back = shell.undoDelete();
    if (back.error !== undefined) {
      status.replaceChildren();
      page.showError(back.error);
      return;
    }
    keep(back.records, back.deletes);
    status.replaceChildren(...(back.message ? [element('span', { textContent: back.message })] : []));
    showUndo(back);
    chosenSample = back.sampleId;
    showFields(back.fieldId);
    byId('Probe_Loeschen').focus();
  });
  function showUndo(effects) {
    if (effects.offerUndo) status.append(undo);
    else undo.remove();
  }

  function deleteChosen() {
    const deleted = shell.deleteSample(chosenSample);
    if (deleted.error !== undefined) {
      page.showError(deleted.error);
      return;
    }
    keep(deleted.records, deleted.deletes);
    chosenSample = null;
    status.replaceChildren(element('span', { textContent: deleted.message }));
    showUndo(deleted);
    showFields();
    if (undo.isConnected) undo.focus();
  }

  // ---- the archive in ----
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
  // time, in the order chosen.
  const recordsPerStep = 2000;
  const nextFrame = () => new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 100);  // a page out of sight draws no frame
  });

  // The reading, in a worker where the browser starts one, else here.
  function archiveReader() {
    let worker = null;
    try {
      worker = new Worker(new URL('./archive_worker.js', import.meta.url), { type: 'module' });
    } catch {
      worker = null;
    }
    const here = {
      ask: async (message) => (message.file
        ? shell.readArchiveFile(new Uint8Array(await message.file.slice(0, shell.constructor.archiveReadLimit()).arrayBuffer()))
        : shell.archiveBatch(message.next)),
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
  let importRunning = false;
  let importUnseen = false;
  async function importFile(file) {
    const tooLarge = shell.archiveTooLarge(file.size);
    if (tooLarge) {
      page.showError(tooLarge);
      return;
    }
    hold();
    importRunning = true;
    let wrote = false;
    let begun = false;
    const reader = archiveReader();
    try {
      status.textContent = word('ReadingArchive');
      await nextFrame();
      const head = await reader.ask({ file });
      if (head.error !== undefined) {
        status.replaceChildren();
        page.showError(head.error);
        return;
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
        if (merged.error !== undefined) {
          page.showError(merged.error);
          landed = false;
          shell.recordsWriteFailed();
        } else if (merged.refused.length) {
          page.showError(merged.refused.join(' '));
          landed = false;
          shell.recordsWriteFailed();
        } else if (merged.records.length) {
          // The other tabs read the whole store anew when told: told once
          // the import ends, landed or not, not at every step.
          wrote = true;
          landed = await keep(merged.records, [], true);
        }
        if (landed) status.textContent = merged.progress;
      }
      // Said before the import is let go: how far it got.
      const done = shell.importMessages();
      if (!landed) shell.dropImport();
      if (fieldsDialog.open) showFields();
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
      release();
      importRunning = false;
      importUnseen = !fieldsDialog.open && status.textContent !== '';
    }
  }
  let importing = Promise.resolve();
  fileInput.addEventListener('change', () => {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (!file) return;
    const run = importing.then(() => importFile(file));
    importing = run.catch(() => {});  // the next import still runs
  });

  // ---- the printed report: only the field's page ----
  const report = element('article', { id: 'Bericht', className: 'report' });
  function printReport() {
    const r = shell.report(chosenField, target, advisorInput.value.trim(), ...today());
    const head = element('tr', {}, ['ColumnDate', 'ColumnPanel', 'ColumnFigures'].map((key) => element('th', { textContent: word(key) })));
    const chart = element('div', { className: 'chart-box' });
    chart.innerHTML = shell.chartSvg(chosenField, target, 640, 300);
    report.replaceChildren(
      element('h1', { textContent: r.title }),
      ...r.about.map((line) => element('p', { textContent: line })),
      element('table', {}, [
        element('thead', {}, [head]),
        element('tbody', {}, r.samples.map((row) => element('tr', {}, [row.date, row.panel, row.figures].map((text) => element('td', { textContent: text }))))),
      ]),
      chart,
      element('h2', { textContent: word('Forecast') }),
      element('p', { className: 'forecast', textContent: r.forecast }),
    );
    window.print();
  }

  document.body.append(fieldNames, saveDialog, fieldsDialog, moveDialog, seasonDialog, report);
  byId('F_Main').after(saveMessage);

  let focusAfterFields = null;
  fieldsDialog.addEventListener('close', () => {
    shell.endUndoOffer();
    undo.remove();
    if (!importRunning && !importUnseen) status.replaceChildren();
    if (focusAfterFields && focusAfterFields.isConnected && focusAfterFields.getClientRects().length) focusAfterFields.focus();
  });
  function openFields() {
    focusAfterFields = document.activeElement;
    if (importRunning || importUnseen) {
      importUnseen = false;
    } else {
      status.textContent = [...refused, shell.unreadableNote()].filter(Boolean).join(' ');
      refused.length = 0;
    }
    showFields();
    fieldsDialog.showModal();
    fieldsDialog.querySelector('#Felder_Schliessen').focus();
  }

  // Another tab wrote: its fields and samples are shown here too, and a
  // name typed here finds its field rather than making a second one. The
  // records are read anew, one reading at a time, once this tab's own
  // writes have landed; the core joins them to its own and says whether
  // to read again after this tab's writes.
  let reading = false;
  readAgain = async () => {
    otherTabWrote = true;
    if (reading || pending > 0) return;  // keep() or the running reading comes back here
    reading = true;
    try {
      while (otherTabWrote && pending === 0) {
        otherTabWrote = false;
        const revisionBefore = shell.seasonRevision();
        const again = await store.read();
        if (again.failure) {
          refused.splice(0, refused.length, again.failure);
        } else {
          const joined = shell.joinRecords(again.fields, again.samples, revisionBefore, pending > 0);
          refused.splice(0, refused.length, ...joined.refused);
          if (joined.readAgain) otherTabWrote = true;
        }
        redrawKeepingFocus();
      }
    } finally {
      // A reading that failed leaves the next one free to come.
      reading = false;
    }
  };
  if (otherTabWrote) readAgain();

  // The open view drawn anew, the focus back where it was (the same field,
  // sample, button or box).
  function redrawKeepingFocus() {
    if (!fieldsDialog.open) return;
    const active = document.activeElement;
    const same = active && (active.id ? `#${active.id}`
      : active.dataset?.field ? `[data-field="${active.dataset.field}"]`
        : active.dataset?.sample ? `[data-sample="${active.dataset.sample}"]` : null);
    if (refused.length) {
      status.textContent = [...refused, shell.unreadableNote()].filter(Boolean).join(' ');
      refused.length = 0;
    }
    showFields();
    if (same && document.activeElement !== active) (fieldsDialog.querySelector(same) ?? fieldsDialog.querySelector('#Felder_Schliessen')).focus();
  }

  return { askForField, openFields };
}
