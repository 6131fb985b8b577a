// The fields and their samples: "Probe speichern" saves the visible panel
// as a sample of a field, "Felder" lists the fields, a field's samples, its
// chart and harvest forecast, and carries the records out and in (season
// file, archive, printed report), loads the weather a field's forecast
// draws on, and plans the harvest ("Ernteplan"). Loaded on the first tap on either button,
// with the stored records. Only the DOM, its events and the effects it
// applies are here: every decision, word, number and date comes from the
// core's Season, through web/web_shell_fields.cpp.
import { button, element } from './elements.js';
import { fieldDetailsDialog } from './field_details_dialog.js';
import { fieldNameDialog } from './field_name_dialog.js';
import { archiveImport } from './fields_import.js';
import { reportPrinter } from './fields_report.js';
import { followOtherTabs } from './fields_tabs.js';
import { recordWriter } from './fields_writes.js';
import { harvestPlan } from './harvest_plan.js';
import { recordStore } from './records.js';
import { seasonFieldsDialog } from './season_dialog.js';

export async function setUpFields(page) {
  const { shell, byId } = page;
  const word = (key) => shell.fieldText(key);
  const store = recordStore({
    notSaved: (reason) => shell.recordsNotSaved(reason),
    cannotRead: (reason) => shell.recordsNotRead(reason),
    newer: word('NewerVersionStored'),
  }, (key) => shell.text(key), (stored, mine) => shell.constructor.joinedWeatherText(stored, mine));
  const today = () => {
    const now = new Date();
    return [now.getFullYear(), now.getMonth() + 1, now.getDate()];
  };

  const seed = new Uint32Array(8);
  crypto.getRandomValues(seed);
  shell.seedRecords([...seed]);
  // The samples go to the core a few hundred at a time, so that typing is
  // not held up while a season of thousands is read; each step as one
  // buffer of their UTF-8 texts and their lengths, which the core reads at
  // once, rather than a conversion per text. What cannot be read is said
  // by the core's note.
  const encoder = new TextEncoder();
  // Between two steps the page answers what came meanwhile: a task of its
  // own, without the 4 ms a timeout set in a timeout's task waits at least.
  const nextTask = () => new Promise((resolve) => {
    if (globalThis.scheduler?.yield) {
      globalThis.scheduler.yield().then(resolve);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
  // A text longer than any the core writes goes over empty, unread.
  const longest = shell.constructor.largestRecordText();
  async function loadInSteps(samples) {
    for (let i = 0; i < samples.length; i += 500) {
      const step = samples.slice(i, i + 500).map((text) => (text.length > longest ? '' : text));
      samples.fill(undefined, i, i + 500);  // each step's texts let go once in the core
      const bytes = new Uint8Array(step.reduce((sum, text) => sum + text.length, 0) * 3);
      const lengths = new Uint32Array(step.length);
      let at = 0;
      step.forEach((text, k) => {
        lengths[k] = encoder.encodeInto(text, bytes.subarray(at)).written;
        at += lengths[k];
      });
      if (shell.loadSamples(bytes.subarray(0, at), lengths).error !== undefined) return false;
      await nextTask();
    }
    return true;
  }
  const writer = recordWriter({ store, shell, showError: (message) => page.showError(message) });
  const { keep } = writer;
  const otherTabs = followOtherTabs({ store, shell, writer, shown: (said) => redrawKeepingFocus(said) });
  // One of the core's acts. Refused part way (the memory short), it moved
  // the revision: the records here may differ from the device's, read anew.
  function coreAct(run) {
    const before = shell.seasonRevision();
    const effects = run();
    if (effects.error !== undefined && shell.seasonRevision() !== before) otherTabs.readStore();
    return effects;
  }
  // The fields and the list's entries first, from which the list is drawn
  // at once; the samples after, while the list is seen. Whatever needs the
  // samples waits for them (whenRead): no act runs on a half-read season.
  const stored = await store.readFields();
  const refused = stored.failure ? [stored.failure] : [];
  const fieldsIn = stored.failure ? {} : shell.loadFields(stored.fields, stored.entryKeys, stored.entries);
  if (!stored.failure) shell.loadWeatherTexts(stored.weather);
  let samplesRead = false;
  const samplesIn = (async () => {
    // Whatever happens while the samples are read, the loading ends:
    // the acts waiting run (or are refused by the core), and the other
    // tabs are followed.
    try {
      if (stored.failure) return;
      if (fieldsIn.error !== undefined) {
        shell.samplesLoaded(false);
        page.showError(fieldsIn.error);
        return;
      }
      // After the frame that may show the list: the samples' reading blocks
      // the page while the browser hands them over.
      await new Promise((resolve) => {
        requestAnimationFrame(() => setTimeout(resolve, 0));
        setTimeout(resolve, 100);  // a page out of sight draws no frame
      });
      const read = await store.readSamples();
      let allRead = !read.failure;
      try {
        if (read.failure) refused.push(read.failure);
        else allRead = shell.loadNewFields(read.fields).error === undefined && await loadInSteps(read.samples);
      } catch {
        // Said by the core below: the season is incomplete, and the acts on
        // it are refused until the page is read anew.
        allRead = false;
      }
      const loaded = shell.samplesLoaded(allRead);
      if (loaded.error !== undefined) page.showError(loaded.error);
      samplesRead = true;
      // The entries the store lacks, or holds wrong, written back quietly.
      if (loaded.records.length) writer.mend(loaded.records);
      if (fieldsDialog.open) {
        if (!importer.holdsStatus()) showRefused();
        if (loaded.redraw) redrawKeepingFocus([]);
      }
    } finally {
      samplesRead = true;
      if (readingSaid?.textContent === word('ReadingSamples')) readingSaid.textContent = '';
      otherTabs.start();
    }
  })().catch(() => {});  // the view's drawing failed: the acts still wait no more
  // An act that waits for the samples says so where the wait is long
  // enough to be seen, on the line the user looks at.
  let readingSaid = null;
  const whenRead = (act) => (...args) => {
    if (samplesRead) return act(...args);
    const saying = setTimeout(() => {
      if (samplesRead) return;
      readingSaid = fieldsDialog.open ? status : saveMessage;
      readingSaid.textContent = word('ReadingSamples');
    }, 400);
    return samplesIn.then(() => {
      clearTimeout(saying);
      return act(...args);
    });
  };

  const fieldNames = element('datalist', { id: 'Felder_Namen' });
  const fillNames = () => fieldNames.replaceChildren(...shell.fieldRows().map((row) => element('option', { value: row.name })));
  const names = { word, names: fieldNames, fillNames };

  // ---- "Probe speichern" ----
  const saveMessage = element('p', { id: 'Probe_Meldung', className: 'fields-message' });
  saveMessage.setAttribute('role', 'status');
  let focusAfterSave = null;
  let saves = 0;  // the message tells of the newest
  const { dialog: saveDialog, ask: askForName } = fieldNameDialog(
    names,
    { dialogId: 'Probe_Dialog', inputId: 'Probe_Feld', prompt: 'ChooseField', confirmId: 'Probe_Speichern', cancelId: 'Probe_Abbrechen', enterKeyHint: 'done' },
    (name) => {
      const saved = coreAct(() => shell.saveSample(name, ...today()));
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
    save: (file) => (file.error !== undefined ? page.showError(file.error) : page.save(file.name, file.bytes, word('SeasonExport'))),
    after: () => byId('Saison_Export').focus(),
  });

  // ---- "Felder" ----
  const status = element('p', { id: 'Felder_Meldung', className: 'fields-message' });
  status.setAttribute('role', 'status');
  const list = element('div', { id: 'Felder_Liste', className: 'field-list' });
  // The search narrows the list as it is typed; the order is the core's.
  const search = element('input', { id: 'Felder_Suche', type: 'search', autocomplete: 'off', enterKeyHint: 'search', spellcheck: false });
  const order = element('select', { id: 'Felder_Ordnung' },
    shell.constructor.fieldOrders().map((o) => element('option', { value: o.order, textContent: o.label })));
  const finder = element('div', { className: 'field-find' }, [
    element('label', { className: 'field-search' }, [element('span', { textContent: word('SearchFields') }), search]),
    element('label', { className: 'field-order' }, [element('span', { textContent: word('SortFields') }), order]),
  ]);
  const detail = element('section', { id: 'Feld_Ansicht', className: 'field-detail', hidden: true });
  const fileInput = element('input', { type: 'file', id: 'Archiv_Datei', accept: '.json,application/json', hidden: true });
  const weatherInput = element('input', { type: 'file', id: 'Wetter_Datei', accept: '.zip,.txt,.kmz,.kml', hidden: true });
  const fieldsDialog = element('dialog', { id: 'Felder', className: 'fields-view' }, [
    element('div', { className: 'fields-head' }, [
      element('h2', { id: 'Felder_Titel', textContent: word('FieldsTitle') }),
      button('Felder_Schliessen', word('Close'), () => fieldsDialog.close()),
    ]),
    status, finder, list, detail,
    element('div', { className: 'fields-actions fields-all' }, [
      button('Saison_Export', word('SeasonExport'), whenRead(askForSeason)),
      button('Archiv_Export', word('ExportArchive'), whenRead(() => {
        const archive = shell.exportArchive();
        if (archive.error !== undefined) page.showError(archive.error);
        else page.save(shell.constructor.archiveName(), new TextEncoder().encode(archive.text), word('ExportArchive'), 'application/json');
      })),
      button('Archiv_Import', word('ImportArchive'), () => fileInput.click()),
      fileInput,
      button('Wetter_Laden', word('LoadWeather'), () => weatherInput.click()),
      weatherInput,
      button('Ernteplan', word('HarvestPlan'), whenRead(() => plan.open())),
    ]),
  ]);
  fieldsDialog.setAttribute('aria-labelledby', 'Felder_Titel');

  let chosenField = null;
  let chosenSample = null;
  const targets = shell.constructor.targetRange();
  let target = targets.initial;

  const rowButtons = () => [...list.querySelectorAll('.field-row')];
  function showFields(fieldId = chosenField) {
    const rows = shell.fieldList(search.value, order.value, target);
    // A field chosen stays chosen while it is there, found by the search or not.
    chosenField = fieldId !== null && shell.detailsOf(fieldId) !== null ? fieldId : null;
    if (!rows.length) {
      list.replaceChildren(element('p', { id: 'Felder_Leer', textContent: word(search.value.trim() ? 'NoMatchingFields' : 'NoFields') }));
    } else {
      list.replaceChildren(element('ul', {}, rows.map((row) => {
        const pick = element('button', { type: 'button', className: 'field-row' }, [
          element('span', { className: 'field-name', textContent: row.name }),
          ...(row.variety ? [element('span', { className: 'field-variety', textContent: row.variety })] : []),
          element('span', { className: 'field-last', textContent: [row.lastDate, row.figures].filter(Boolean).join(' · ') }),
          ...(row.targetDate ? [element('span', { className: 'field-target', textContent: `${word('ColumnTargetDate')}: ${row.targetDate}` })] : []),
        ]);
        pick.dataset.field = row.fieldId;
        pick.setAttribute('aria-pressed', String(row.fieldId === chosenField));
        pick.addEventListener('click', whenRead(() => {
          chosenSample = shell.sampleChosenOnOpening(row.fieldId) || null;
          showFields(row.fieldId);
          list.querySelector(`[data-field="${row.fieldId}"]`)?.focus();
        }));
        return element('li', {}, [pick]);
      })));
    }
    showField();
  }
  search.addEventListener('input', () => showFields());
  order.addEventListener('change', () => showFields());
  // From the search, Enter chooses the first field found and the arrow down
  // goes into the list; in the list the arrows go from field to field.
  search.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    const first = rowButtons()[0];
    if (!first) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      first.click();
    } else if (event.key === 'ArrowDown') {
      event.preventDefault();
      first.focus();
    }
  });
  list.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    const all = rowButtons();
    const at = all.indexOf(document.activeElement);
    if (at < 0) return;
    event.preventDefault();
    if (event.key === 'ArrowDown') all[Math.min(at + 1, all.length - 1)].focus();
    else if (at === 0) search.focus();
    else all[at - 1].focus();
  });

  // The advisor's name, kept while the page is open.
  const advisorInput = element('input', { id: 'Berater', type: 'text', autocomplete: 'name' });
  const targetInput = element('input', { id: 'Ziel_TM', type: 'number', min: targets.lowest, max: targets.highest, step: targets.step, value: target, inputMode: 'decimal' });
  targetInput.addEventListener('change', () => {
    target = shell.clampedTarget(targetInput.valueAsNumber);
    targetInput.value = target;
    showFields();
  });

  function showField() {
    detail.hidden = chosenField === null;
    if (chosenField === null) return;
    const samples = shell.sampleRows(chosenField);
    // One gone (deleted, or by another tab) leaves the one the core chooses.
    if (!samples.some((row) => row.sampleId === chosenSample)) chosenSample = shell.sampleChosenOnOpening(chosenField) || null;
    const name = shell.detailsOf(chosenField).name;
    const about = shell.fieldAbout(chosenField);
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
      // The details below the samples, which the field is opened for most.
      element('div', { className: 'field-details-shown' }, [
        ...(about.length ? [element('ul', { id: 'Feld_Angaben', className: 'field-about' }, about.map((line) => element('li', { textContent: line })))] : []),
        button('Feld_Bearbeiten', word('EditField'), () => askForDetails(chosenField)),
      ]),
      chart,
      element('label', { className: 'target' }, [element('span', { textContent: word('Target') }), targetInput]),
      ...outlookShown(shell.outlook(chosenField, target)),
      element('label', { className: 'advisor' }, [element('span', { textContent: word('Advisor') }), advisorInput]),
      button('Bericht_Drucken', word('PrintReport'), printReport),
    );
    // Drawn at the size it is shown, so its labels keep the page's size.
    chart.innerHTML = shell.chartSvg(chosenField, target, chart.clientWidth || 360, 220);
  }

  // The forecast as the core made it: how (the straight line through the
  // samples, or the temperature sums of a station's weather), the line, the
  // harvest window and what to know beside.
  function outlookShown(outlook) {
    return [
      element('p', { id: 'Verfahren', className: 'forecast-method', textContent: outlook.methodText }),
      element('p', { id: 'Vorhersage', className: 'forecast', textContent: outlook.forecast }),
      ...(outlook.window ? [element('p', { id: 'Erntefenster', className: 'forecast-window', textContent: outlook.window })] : []),
      ...(outlook.notes.length
        ? [element('ul', { id: 'Vorhersage_Hinweise', className: 'forecast-notes' }, outlook.notes.map((line) => element('li', { textContent: line })))]
        : []),
    ];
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
    names,
    { dialogId: 'Verschieben_Dialog', inputId: 'Probe_Ziel', prompt: 'MovePrompt', confirmId: 'Verschieben_OK', cancelId: 'Verschieben_Abbrechen' },
    (name) => {
      const moved = coreAct(() => shell.moveSample(chosenSample, name));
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
    const back = coreAct(() => shell.undoDelete());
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
    const deleted = coreAct(() => shell.deleteSample(chosenSample));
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

  // ---- a field's details ----
  const { dialog: detailsDialog, ask: askForDetails } = fieldDetailsDialog(
    { shell, word },
    (edited) => {
      status.replaceChildren(element('span', { textContent: edited.message }));
      undo.remove();
      keep(edited.records);
      showFields(edited.fieldId);
    },
    () => byId('Feld_Bearbeiten')?.focus());

  // ---- the archive in ----
  const importer = archiveImport({
    shell, word, page, status, writer, store, isOpen: () => fieldsDialog.open, redraw: () => showFields(),
    endUndoOffer() {
      shell.endUndoOffer();
      if (undo.isConnected) status.replaceChildren();
    },
  });
  fileInput.addEventListener('change', () => {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (file) whenRead(importer.choose)(file);
  });

  // ---- "Wetterdaten laden" ----
  // The file read and unpacked here, the stations' weather kept by the core
  // and written as any act's records; said on the status line, a refusal in
  // the error dialog. One file at a time, in the order picked.
  let weatherLoading = Promise.resolve();
  async function loadWeatherFile(file) {
    shell.endUndoOffer();
    undo.remove();
    status.textContent = word('ReadingWeather');
    await new Promise((resolve) => {
      requestAnimationFrame(() => setTimeout(resolve, 0));
      setTimeout(resolve, 100);  // a page out of sight draws no frame
    });
    let read;
    try {
      // Its unzipping (fflate) loaded only when first asked for: the view
      // opens without it.
      const { weatherEntries, loadWeatherEntries } = await import('./weather_files.js');
      read = await weatherEntries(file, shell);
      if (read.error === undefined) read = coreAct(() => loadWeatherEntries(read.entries, file.name, shell, page.core));
    } catch {
      // The file gone or unreadable since it was picked.
      read = { error: shell.constructor.unzipProblem('damaged', file.name) };
    }
    const loaded = read;
    if (loaded.error !== undefined) {
      status.replaceChildren();
      page.showError(loaded.error);
      return;
    }
    status.textContent = loaded.saving || loaded.message;
    if (fieldsDialog.open) showFields();
    const landed = await keep(loaded.records);
    status.textContent = landed ? loaded.message : loaded.failed;
  }
  weatherInput.addEventListener('change', () => {
    const file = weatherInput.files[0];
    weatherInput.value = '';
    if (!file) return;
    const run = weatherLoading.then(() => whenRead(loadWeatherFile)(file));
    weatherLoading = run.catch(() => {});
  });

  // ---- "Ernteplan" ----
  const plan = harvestPlan({
    shell,
    word,
    fields: () => shell.fieldRows(),
    target: () => target,
    today,
    save: (name, bytes, title) => page.save(name, bytes, title),
    showError: (message) => page.showError(message),
    after: () => byId('Ernteplan')?.focus(),
  });

  // ---- the printed report ----
  const { report, print } = reportPrinter({ shell, word, showError: (message) => page.showError(message) });
  const printReport = () => print({ fieldId: chosenField, target, advisor: advisorInput.value.trim(), today: today() });

  document.body.append(fieldNames, saveDialog, fieldsDialog, moveDialog, detailsDialog, seasonDialog, plan.dialog, report, plan.printed);
  byId('F_Main').after(saveMessage);

  // What could not be read, said once; the samples' note once they are in.
  function showRefused() {
    status.textContent = [...refused, samplesRead ? shell.unreadableNote() : '', ...shell.weatherUnreadable()].filter(Boolean).join(' ');
    refused.length = 0;
  }

  let focusAfterFields = null;
  fieldsDialog.addEventListener('close', () => {
    shell.endUndoOffer();
    undo.remove();
    if (!importer.holdsStatus()) status.replaceChildren();
    if (focusAfterFields && focusAfterFields.isConnected && focusAfterFields.getClientRects().length) focusAfterFields.focus();
  });
  function openFields() {
    focusAfterFields = document.activeElement;
    if (importer.holdsStatus()) importer.seen();
    else showRefused();
    showFields();
    fieldsDialog.showModal();
    fieldsDialog.querySelector('#Felder_Schliessen').focus();
  }

  // Another tab's records joined: what the core refused of them is said,
  // and the open view drawn anew, the focus back where it was (the same
  // field, sample, button or box).
  function redrawKeepingFocus(said) {
    refused.splice(0, refused.length, ...said);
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

  return { askForField: whenRead(askForField), openFields };
}
