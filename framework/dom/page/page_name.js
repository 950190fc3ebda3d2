// The name the page was opened by: its file name without extension ("palvenor" for
// palvenor.html), as a program's name is the one it was started by.
/* exported PalvenorPageName */
function PalvenorPageName() {
  const path = location.pathname;
  try {
    return decodeURIComponent(path.slice(path.lastIndexOf('/') + 1));
  } catch {
    return '';
  }
}
