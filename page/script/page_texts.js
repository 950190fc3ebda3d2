// The page's own texts around the window (the batch, planner and tag cards) in English and Turkish,
// after the browser's languages. The window keeps its own texts, and the refusals keep the
// window's words in every language: they are the program's, as on the desktop (so do the
// batch's diagnostics from palvenor-calc's engine).
/* exported PalvenorTexts */
var PalvenorTexts = {
  TEXTS: {
    en: {
      'batch.title': 'Batch: a CSV file or workbook of coils',
      'batch.intro':
        'The same rows back with length, weight and any refusal, as palvenor-calc writes ' +
        'them: a CSV file gives a CSV file, a workbook (.xlsx, its first sheet) a workbook. ' +
        'The file never leaves this computer; the calculator above goes on answering meanwhile.',
      'batch.drop': 'Choose or drop a CSV file or a workbook (.xlsx)',
      'batch.decimal': 'Decimal sign',
      'batch.decimal-file': 'as the file shows',
      'batch.decimal-comma': 'comma (0,5)',
      'batch.decimal-point': 'point (0.5)',
      'batch.download': 'Download the result',
      'batch.save': 'Write the next result to a file as it is calculated ...',
      'batch.forget': 'Offer it for download instead',
      'batch.cancel': 'Cancel',
      'batch.csv-file': 'CSV file',
      'batch.xlsx-file': 'Workbook',
      'batch.target': 'The next result is written to {1} as it is calculated.',
      'batch.several': 'Drop one file at a time: {1} were dropped, none was taken.',
      'batch.folder': '{1} is a folder: drop one CSV file.',
      'batch.busy':
        '{1} was not taken: {2} is still being calculated. Cancel it first to take another file.',
      'batch.calculating': 'Calculating {1} ...',
      'batch.so-far': '{1} computed, {2} refused so far.',
      'batch.counts': '{1}: {2} computed, {3} refused.',
      'batch.counts-empty': '{1}: the file is empty; {2} computed, {3} refused.',
      'batch.binary': 'It holds NUL bytes: a binary file, not CSV text.',
      'batch.written': 'Written to {1}.',
      'batch.not-written': '{1}: the result could not be written to {2} ({3}).',
      'batch.cancelled': '{1}: cancelled, no result.',
      'engine.stopped': 'The calculation stopped ({1}).',
      'engine.worker-failed': 'its worker failed',

      'tags.print': 'Print tags',
      'tags.label': 'Label',
      'tags.label-100x150': '100 × 150 mm, a tag each',
      'tags.label-4x6': '4 × 6 in, a tag each',
      'tags.label-a4': 'A4 sheets of eight',
      'tags.master': "Master coil's number",
      'tags.title': 'Coil tags',
      'tags.making': 'Making the tags ...',
      'tags.made': 'Tags made: {1}; printed pages: {2}.',
      'tags.none': 'No coil was tagged.',
      'tags.print-again': 'Print',
      'tags.close': 'Close',
      'tags.svg': 'Each tag as SVG, as palvenor-calc tags -o tags.svg writes it',
      'tags.link': 'Tag {1}: coil {2}',
      'tags.no-coil':
        "Type the master coil's number: its pieces and slit coils are numbered after it.",
      'tags.metric': 'Tags give sizes in mm, m and kg: choose those units.',
      'tags.unplanned': 'The plan is no longer at hand: press Plan again, then Print tags.',

      'planner.title': 'Planner: before a coil is wound, cut or slit',
      'planner.intro':
        "The window's own arithmetic. Results to 15 digits; diameters and widths as the " +
        'shortest text the window reads back as the same number. The address keeps the ' +
        'inputs: bookmark it or send it.',
      'planner.question': 'Question',
      'question.od': 'Outer diameter for a target',
      'question.cut': 'Cut plan of a master coil',
      'question.slit': 'Slitting',
      'planner.units': 'Units and metal',
      'unit.size': 'Diameters, width, thickness',
      'unit.length': 'Length',
      'unit.weight': 'Weight',
      'metal.label': 'Metal',
      'metal.steel': 'Steel',
      'metal.stainless': 'Stainless steel',
      'metal.aluminium': 'Aluminium',
      'metal.copper': 'Copper',
      'metal.brass': 'Brass',
      'metal.other': 'Other: a density',
      'metal.density': 'Density (kg/m³)',
      'planner.coil': 'Coil',
      'field.outer': 'Outer diameter',
      'field.inner': 'Inner diameter',
      'field.width': 'Width',
      'field.thickness': 'Thickness',
      'field.quantity': 'Measured as',
      'quantity.length': 'Length',
      'quantity.weight': 'Weight',
      'quantity.ppw': 'Weight per width',
      'field.target': 'Target',
      'planner.rule': 'Cut into',
      'rule.limit': 'Pieces within a limit',
      'rule.pieces': 'Equal pieces',
      'field.limit': 'Limit',
      'field.pieces': 'Number of pieces',
      'field.core': 'Core diameter to rewind each piece on (optional)',
      'field.slits': 'Slits, count × width (e.g. 3×300, 1×400)',
      'field.trim': 'Edge trim, on each edge',
      'field.metal': 'Metal',
      'planner.result': 'Result',
      'planner.copy': 'Copy',
      'planner.copied': 'Copied.',
      'planner.copy-selected': 'Selected: press Ctrl+C to copy.',
      'planner.xlsx': 'Download as a workbook (.xlsx)',
      'planner.xlsx-failed': 'The workbook could not be written.',
      'column.piece': 'Piece',
      'column.start': 'From diameter',
      'column.cut': 'Cut at diameter',
      'column.length': 'Length',
      'column.weight': 'Weight',
      'column.ppw': 'Weight per width',
      'column.rewound': 'Rewound outer diameter',
      'column.count': 'Count',
      'column.width': 'Width',
      'column.weight-each': 'Weight of each',
      'row.master': 'Master coil',
      'row.scrap': 'Scrap (edge trims and the rest)',
      'row.outer': 'Outer diameter',
      'row.length': 'Length',
      'row.weight': 'Weight',
      'row.ppw': 'Weight per width',
      'summary.od': 'Outer diameter: {1}',
      'summary.cut': '{1} pieces.',
      'summary.slit': '{1} slit coils; scrap {2}.',
      'refusal.slit': 'Slit {1}',
      'refusal.slits': 'Slits',
      'book.title': 'Slitting plan: a book of orders from the masters in stock',
      'book.intro':
        'The plan with the least trim by weight, then the fewest masters, as palvenor-calc ' +
        'slit-plan finds it. Paste the tables from a spreadsheet or type them, one row a line, ' +
        'with the column names below.',
      'book.orders': 'Orders',
      'book.orders-help':
        'order, width_mm, thickness_mm (optional), weight_min_kg and weight_max_kg, or ' +
        'weight_kg with the tolerance.',
      'book.masters': 'Masters in stock',
      'book.masters-help':
        'master, count, width_mm, thickness_mm, inner_diameter_mm, one of ' +
        'outer_diameter_mm, length_m and weight_kg, metal (optional).',
      'book.options': 'Options',
      'book.tolerance': 'Tolerance above weight_kg (%)',
      'book.trim-min': 'Least trim (mm)',
      'book.trim-max': 'Largest trim (mm)',
      'book.knives': 'Knives',
      'book.time-limit': 'Time limit (s)',
      'book.plan': 'Plan',
      'book.cancel': 'Cancel',
      'book.result': 'Plan',
      'book.download': 'Download the plan (CSV)',
      'book.planning': 'Planning ...',
      'book.cancelled': 'Cancelled, no plan.',
      'book.book': 'The book',
      'book.row': 'row {1}',
      'book.summary': '{1} masters used; trim {2} kg of {3} kg.',
      'book.slits': '{1} × {2} mm ({3})',
      'book.trim': 'trim {1} mm',
    },
    tr: {
      'batch.title': 'Toplu hesap: rulolardan oluşan bir CSV dosyası ya da çalışma kitabı',
      'batch.intro':
        'Aynı satırlar uzunluk, ağırlık ve varsa ret nedeniyle, palvenor-calc nasıl ' +
        'yazıyorsa öyle geri gelir: CSV dosyası CSV dosyası, çalışma kitabı (.xlsx, ilk ' +
        'sayfası) çalışma kitabı verir. Dosya bu bilgisayardan çıkmaz; yukarıdaki hesap ' +
        'makinesi bu arada yanıt vermeyi sürdürür.',
      'batch.drop': 'Bir CSV dosyası ya da çalışma kitabı (.xlsx) seçin ya da buraya bırakın',
      'batch.decimal': 'Ondalık işareti',
      'batch.decimal-file': 'dosyada görüldüğü gibi',
      'batch.decimal-comma': 'virgül (0,5)',
      'batch.decimal-point': 'nokta (0.5)',
      'batch.download': 'Sonucu indir',
      'batch.save': 'Sonraki sonucu hesaplandıkça bir dosyaya yaz ...',
      'batch.forget': 'Bunun yerine indirmeye sun',
      'batch.cancel': 'İptal',
      'batch.csv-file': 'CSV dosyası',
      'batch.xlsx-file': 'Çalışma kitabı',
      'batch.target': 'Sonraki sonuç hesaplandıkça {1} dosyasına yazılır.',
      'batch.several': 'Her seferinde tek dosya bırakın: {1} dosya bırakıldı, hiçbiri alınmadı.',
      'batch.folder': '{1} bir klasör: tek bir CSV dosyası bırakın.',
      'batch.busy':
        '{1} alınmadı: {2} hâlâ hesaplanıyor. Başka bir dosya almak için önce onu iptal edin.',
      'batch.calculating': '{1} hesaplanıyor ...',
      'batch.so-far': 'Şu ana dek {1} satır hesaplandı, {2} reddedildi.',
      'batch.counts': '{1}: {2} satır hesaplandı, {3} reddedildi.',
      'batch.counts-empty': '{1}: dosya boş; {2} satır hesaplandı, {3} reddedildi.',
      'batch.binary': 'NUL baytları içeriyor: CSV metni değil, ikili bir dosya.',
      'batch.written': '{1} dosyasına yazıldı.',
      'batch.not-written': '{1}: sonuç {2} dosyasına yazılamadı ({3}).',
      'batch.cancelled': '{1}: iptal edildi, sonuç yok.',
      'engine.stopped': 'Hesap durdu ({1}).',
      'engine.worker-failed': 'arka plan işçisi çöktü',

      'tags.print': 'Etiketleri yazdır',
      'tags.label': 'Etiket',
      'tags.label-100x150': '100 × 150 mm, her biri bir etiket',
      'tags.label-4x6': '4 × 6 inç, her biri bir etiket',
      'tags.label-a4': 'A4, sayfada sekiz etiket',
      'tags.master': 'Ana rulonun numarası',
      'tags.title': 'Rulo etiketleri',
      'tags.making': 'Etiketler hazırlanıyor ...',
      'tags.made': 'Yapılan etiket: {1}; basılı sayfa: {2}.',
      'tags.none': 'Hiçbir ruloya etiket yapılmadı.',
      'tags.print-again': 'Yazdır',
      'tags.close': 'Kapat',
      'tags.svg': 'Her etiket SVG olarak, palvenor-calc tags -o tags.svg gibi',
      'tags.link': 'Etiket {1}: rulo {2}',
      'tags.no-coil':
        'Ana rulonun numarasını yazın: parçalar ve dilinmiş rulolar onun ardından numaralanır.',
      'tags.metric': 'Etiketler ölçüleri mm, m ve kg ile verir: bu birimleri seçin.',
      'tags.unplanned':
        "Plan artık elde değil: yeniden Planla'ya, ardından Etiketleri yazdır'a basın.",

      'planner.title': 'Planlayıcı: rulo sarılmadan, kesilmeden, dilinmeden önce',
      'planner.intro':
        'Pencerenin kendi aritmetiği. Sonuçlar 15 haneyle; çaplar ve genişlikler, pencerenin ' +
        'aynı sayı olarak geri okuduğu en kısa metinle. Adres girdileri saklar: yer imi ' +
        'olarak kaydedin ya da gönderin.',
      'planner.question': 'Soru',
      'question.od': 'Hedef için dış çap',
      'question.cut': 'Ana rulonun kesim planı',
      'question.slit': 'Dilme',
      'planner.units': 'Birimler ve metal',
      'unit.size': 'Çaplar, genişlik, kalınlık',
      'unit.length': 'Uzunluk',
      'unit.weight': 'Ağırlık',
      'metal.label': 'Metal',
      'metal.steel': 'Çelik',
      'metal.stainless': 'Paslanmaz çelik',
      'metal.aluminium': 'Alüminyum',
      'metal.copper': 'Bakır',
      'metal.brass': 'Pirinç',
      'metal.other': 'Diğer: bir yoğunluk',
      'metal.density': 'Yoğunluk (kg/m³)',
      'planner.coil': 'Rulo',
      'field.outer': 'Dış çap',
      'field.inner': 'İç çap',
      'field.width': 'Genişlik',
      'field.thickness': 'Kalınlık',
      'field.quantity': 'Ölçü',
      'quantity.length': 'Uzunluk',
      'quantity.weight': 'Ağırlık',
      'quantity.ppw': 'Genişlik başına ağırlık',
      'field.target': 'Hedef',
      'planner.rule': 'Kesim',
      'rule.limit': 'Sınırı aşmayan parçalar',
      'rule.pieces': 'Eşit parçalar',
      'field.limit': 'Sınır',
      'field.pieces': 'Parça sayısı',
      'field.core': 'Her parçanın yeniden sarılacağı göbek çapı (isteğe bağlı)',
      'field.slits': 'Dilimler, adet × genişlik (örneğin 3×300, 1×400)',
      'field.trim': 'Kenar kırpma, her kenardan',
      'field.metal': 'Metal',
      'planner.result': 'Sonuç',
      'planner.copy': 'Kopyala',
      'planner.copied': 'Kopyalandı.',
      'planner.copy-selected': 'Seçildi: kopyalamak için Ctrl+C tuşlarına basın.',
      'planner.xlsx': 'Çalışma kitabı olarak indir (.xlsx)',
      'planner.xlsx-failed': 'Çalışma kitabı yazılamadı.',
      'column.piece': 'Parça',
      'column.start': 'Başlangıç çapı',
      'column.cut': 'Kesim çapı',
      'column.length': 'Uzunluk',
      'column.weight': 'Ağırlık',
      'column.ppw': 'Genişlik başına ağırlık',
      'column.rewound': 'Yeniden sarılmış dış çap',
      'column.count': 'Adet',
      'column.width': 'Genişlik',
      'column.weight-each': 'Her birinin ağırlığı',
      'row.master': 'Ana rulo',
      'row.scrap': 'Hurda (kenar kırpıntıları ve artan)',
      'row.outer': 'Dış çap',
      'row.length': 'Uzunluk',
      'row.weight': 'Ağırlık',
      'row.ppw': 'Genişlik başına ağırlık',
      'summary.od': 'Dış çap: {1}',
      'summary.cut': '{1} parça.',
      'summary.slit': '{1} dilinmiş rulo; hurda {2}.',
      'refusal.slit': 'Dilim {1}',
      'refusal.slits': 'Dilimler',
      'book.title': 'Dilme planı: stoktaki ana rulolardan bir sipariş defteri',
      'book.intro':
        'Ağırlıkça en az kenar kırpıntısı, sonra en az ana rulo ile plan; palvenor-calc ' +
        'slit-plan nasıl buluyorsa öyle. Tabloları bir hesap tablosundan yapıştırın ya da ' +
        'yazın: her satır bir satıra, aşağıdaki sütun adlarıyla.',
      'book.orders': 'Siparişler',
      'book.orders-help':
        'order, width_mm, thickness_mm (isteğe bağlı), weight_min_kg ile weight_max_kg ya da ' +
        'tolerans ile weight_kg.',
      'book.masters': 'Stoktaki ana rulolar',
      'book.masters-help':
        'master, count, width_mm, thickness_mm, inner_diameter_mm, outer_diameter_mm, ' +
        'length_m ve weight_kg sütunlarından biri, metal (isteğe bağlı).',
      'book.options': 'Seçenekler',
      'book.tolerance': 'weight_kg üzerinde tolerans (%)',
      'book.trim-min': 'En az kırpma (mm)',
      'book.trim-max': 'En çok kırpma (mm)',
      'book.knives': 'Bıçak sayısı',
      'book.time-limit': 'Süre sınırı (s)',
      'book.plan': 'Planla',
      'book.cancel': 'İptal',
      'book.result': 'Plan',
      'book.download': 'Planı indir (CSV)',
      'book.planning': 'Planlanıyor ...',
      'book.cancelled': 'İptal edildi, plan yok.',
      'book.book': 'Defter',
      'book.row': '{1}. satır',
      'book.summary': '{1} ana rulo kullanıldı; {3} kg içinde kırpıntı {2} kg.',
      'book.slits': '{1} × {2} mm ({3})',
      'book.trim': 'kırpma {1} mm',
    },
  },

  // The first of the browser's languages the page has decides; English when none is.
  language: 'en',

  choose: function (languages) {
    for (let i = 0; i < languages.length; ++i) {
      const tag = String(languages[i]).toLowerCase();
      if (tag === 'tr' || tag.startsWith('tr-')) return 'tr';
      if (tag === 'en' || tag.startsWith('en-')) return 'en';
    }
    return 'en';
  },

  // key's text, with {1}, {2}, ... replaced by the arguments. In one pass: an argument (a file's
  // name) that itself holds "{2}" stays as it is.
  get: function (key) {
    const texts = PalvenorTexts.TEXTS[PalvenorTexts.language];
    const text = key in texts ? texts[key] : PalvenorTexts.TEXTS.en[key];
    const args = arguments;
    return text.replace(/\{(\d+)\}/g, (whole, n) =>
      Number(n) > 0 && Number(n) < args.length ? args[n] : whole
    );
  },

  // Every element of the page's cards marked data-text="key" gets its text; each card says
  // which language it is in (the window's own texts stay Turkish, as the page's lang says).
  apply: function () {
    const languages =
      navigator.languages && navigator.languages.length
        ? navigator.languages
        : [navigator.language || 'en'];
    PalvenorTexts.language = PalvenorTexts.choose(languages);
    document.querySelectorAll('[data-text]').forEach(e => {
      e.textContent = PalvenorTexts.get(e.dataset.text);
    });
    document.querySelectorAll('.page-card').forEach(e => {
      e.lang = PalvenorTexts.language;
    });
  },
};

if (typeof document !== 'undefined') PalvenorTexts.apply();
