// The windows' font: the stand-in face is in the page (data: URLs), and dialog units are made
// of its metrics, so the page measures it before the program lays out a window.
/* exported PalvenorFonts */
var PalvenorFonts = {
  load: function () {
    if (typeof document === 'undefined' || !document.fonts) return Promise.resolve();
    return Promise.all([
      document.fonts.load('700 11px PalvenorDejaVu'),
      document.fonts.load('400 11px PalvenorDejaVu'),
    ]);
  },

  css: function (weight, pixelSize) {
    return weight + ' ' + pixelSize + 'px PalvenorDejaVu, sans-serif';
  },

  // [width of "A".."Z" "a".."z", ascent + descent] in CSS pixels, as the dialog manager
  // measured its font.
  measure: function (weight, pixelSize) {
    const context = document.createElement('canvas').getContext('2d');
    context.font = PalvenorFonts.css(weight, pixelSize);
    const metrics = context.measureText('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz');
    return [
      Math.round(metrics.width),
      Math.ceil(metrics.fontBoundingBoxAscent) + Math.ceil(metrics.fontBoundingBoxDescent),
    ];
  },
};

if (typeof window !== 'undefined') {
  // Added to what is there, so a program's script may add its own the same way.
  Module['preRun'] = [].concat(Module['preRun'] || [], [
    function () {
      addRunDependency('palvenor-fonts');
      PalvenorFonts.load().then(
        () => removeRunDependency('palvenor-fonts'),
        () => removeRunDependency('palvenor-fonts')
      );
    },
  ]);
}
