// Reopening an export, as the desktop does: "Öffnen", a file dropped on the
// page, and a .csv opened with the installed app (the manifest's
// file_handlers). The core reads the bytes; this only fetches them.

export function setUpFiles(page) {
  const { shell, root } = page;

  async function openFile(file) {
    let effects;
    try {
      const bytes = new Uint8Array(await file.slice(0, shell.exportReadLimit()).arrayBuffer());
      effects = shell.openExport(file.name, bytes);
    } catch {
      effects = shell.openFailed(file.name, false);
    }
    page.applyAll(effects);  // a file opened ends an offer to undo; one refused changes nothing
    page.remember();
  }

  const chooser = document.createElement('input');
  chooser.type = 'file';
  chooser.id = 'SD_Oeffnen';
  chooser.accept = '.csv,text/csv';
  chooser.hidden = true;
  root.append(chooser);
  chooser.addEventListener('change', () => {
    if (chooser.files.length) openFile(chooser.files[0]);
    chooser.value = '';
  });

  const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    const item = [...event.dataTransfer.items].find((i) => i.kind === 'file');
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    const file = item && item.getAsFile();
    if (!file) return;
    if (entry && entry.isDirectory) page.applyAll(shell.openFailed(file.name, true));
    else openFile(file);
  });

  // A .csv opened with the installed app (the manifest's file_handlers).
  if ('launchQueue' in window) {
    window.launchQueue.setConsumer(async (launch) => {
      if (launch.files && launch.files.length) openFile(await launch.files[0].getFile());
    });
  }

  // "Öffnen" asks for a file.
  Object.assign(page, { chooseFile: () => chooser.click() });
}
