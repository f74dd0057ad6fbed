// The game in a page: the core (goblin-floor.js and its wasm) runs the world
// and decides what is drawn and heard; this file turns its packed draw list
// into canvas pixels, its voices into WebAudio, the page's touches into its
// pointer, and keeps its progress in localStorage.
'use strict';

(function () {
  const CANVAS_W = 1280, CANVAS_H = 720;
  const BACKDROP = 'rgb(27,20,15)';
  // Fainter or smaller than this, an item shows nothing at this size.
  const FAINTEST = 0.002, SMALLEST = 0.5;
  const MAX_SIDE = 4096;
  // Art is rasterised at most this long in one frame while a scene is
  // prepared, and kept within this many bytes (least recently used go first).
  const WARM_MS = 8;
  const ART_BUDGET = 48 * 1024 * 1024;
  const NOTICE_MS = 12000;
  const FONT = 'GoblinFloorText';
  const STORE_KEY = 'goblin-floor.progress';
  const KIND_IMAGE = 0, KIND_ELLIPSE = 2, KIND_TEXT = 3;

  const page = {
    canvas: document.getElementById('game'),
    loading: document.getElementById('loading'),
    bar: document.getElementById('loading-bar'),
    end: document.getElementById('end'),
    failure: document.getElementById('failure'),
  };
  // Times are in ms since the page was opened (the navigation's start).
  const stats = { firstPictureMs: -1, phases: {}, frames: 0, pictures: 0, ticks: 0, worstFrameMs: 0, worstWarmFrameMs: 0,
                  artBytes: 0, artEntries: 0, scene: '', slowestArt: { ms: 0 }, slowestWarm: { ms: 0 },
                  recentFrameMs: [], recentTickMs: [] };
  window.gfStats = stats;

  function setProgress(fraction) {
    page.bar.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
  }

  // The progress store's side in the page: one value under STORE_KEY, a
  // damaged one moved to a key of its own. Called by the core (store_page.cpp).
  const gfStore = {
    describe() { return "this browser's storage for the page"; },
    probe() {
      try {
        window.localStorage.setItem(STORE_KEY + '.probe', '1');
        window.localStorage.removeItem(STORE_KEY + '.probe');
        return '';
      } catch (e) {
        return 'the browser keeps nothing for this page (' + (e && e.name ? e.name : e) + ')';
      }
    },
    read() {
      try { return window.localStorage.getItem(STORE_KEY); } catch (e) { return null; }
    },
    write(text) {
      try {
        window.localStorage.setItem(STORE_KEY, text);
        return true;
      } catch (e) {
        return false;
      }
    },
    keepAside() {
      const stamp = new Date().toISOString().replace(/[-:]/g, '').replace(/\..*/, '');
      let key = STORE_KEY + '.damaged-' + stamp;
      for (let n = 1; window.localStorage.getItem(key) !== null; ++n) key = STORE_KEY + '.damaged-' + stamp + '-' + n;
      try {
        window.localStorage.setItem(key, window.localStorage.getItem(STORE_KEY));
        window.localStorage.removeItem(STORE_KEY);
      } catch (e) {
        return key + ' (could not be written: ' + (e && e.name ? e.name : e) + ')';
      }
      return key;
    },
  };

  let M = null;    // the module
  let api = null;  // its C interface
  const strings = [];

  function bind(m) {
    const f = (name, ret, args) => m.cwrap(name, ret, args);
    return {
      start: f('gf_start', 'number', ['string']),
      view: f('gf_view', null, ['number', 'number', 'number', 'number']),
      pointer: f('gf_pointer', null, ['number', 'number', 'number']),
      key: f('gf_key', null, []),
      tick: f('gf_tick', 'number', ['number']),
      redraw: f('gf_redraw', 'number', []),
      save: f('gf_save', 'number', []),
      lastError: f('gf_last_error', 'string', []),
      changedArea: f('gf_changed_area', 'number', []),
      itemCount: f('gf_item_count', 'number', []),
      items: f('gf_items', 'number', []),
      lineCount: f('gf_line_count', 'number', []),
      lines: f('gf_lines', 'number', []),
      textSize: f('gf_text_size', 'number', []),
      text: f('gf_text', 'number', []),
      stringCount: f('gf_string_count', 'number', []),
      string: f('gf_string', 'string', ['number']),
      voiceCount: f('gf_voice_count', 'number', []),
      voices: f('gf_voices', 'number', []),
      clipCount: f('gf_clip_count', 'number', []),
      clipName: f('gf_clip_name', 'string', ['number']),
      clipBegin: f('gf_clip_begin', 'number', ['string', 'number']),
      clipStep: f('gf_clip_step', 'number', ['number', 'number']),
      clipSampleCount: f('gf_clip_sample_count', 'number', []),
      clipSamples: f('gf_clip_samples', 'number', []),
      limiterCurve: f('gf_limiter_curve', 'number', ['number', 'number']),
      noticeCount: f('gf_notice_count', 'number', []),
      notice: f('gf_notice', 'string', ['number']),
      logNext: f('gf_log_next', 'number', []),
      loadProgress: f('gf_load_progress', 'number', []),
      scene: f('gf_scene', 'string', []),
      screenX: f('gf_screen_x', 'number', ['string']),
      screenY: f('gf_screen_y', 'number', ['string']),
      screenW: f('gf_screen_w', 'number', ['string']),
      screenH: f('gf_screen_h', 'number', ['string']),
    };
  }

  function stringAt(i) {
    while (strings.length < api.stringCount()) strings.push(api.string(strings.length));
    return strings[i];
  }

  function heapF32(ptr, n) { return new Float32Array(M.HEAPF32.buffer, ptr, n); }
  function heapF64(ptr, n) { return new Float64Array(M.HEAPF64.buffer, ptr, n); }

  // ------------------------------------------------------------------------
  // The picture: the canvas fills the page at the device's pixel ratio, the
  // 1280 x 720 picture letterboxed into it.

  const view = { cssW: 1, cssH: 1, pxW: 1, pxH: 1, scale: 1, left: 0, top: 0 };
  const ctx = page.canvas.getContext('2d', { alpha: false });

  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const r = page.canvas.getBoundingClientRect();
    view.cssW = Math.max(1, r.width);
    view.cssH = Math.max(1, r.height);
    view.pxW = Math.max(1, Math.round(view.cssW * dpr));
    view.pxH = Math.max(1, Math.round(view.cssH * dpr));
    if (page.canvas.width !== view.pxW) page.canvas.width = view.pxW;
    if (page.canvas.height !== view.pxH) page.canvas.height = view.pxH;
    view.scale = Math.min(view.pxW / CANVAS_W, view.pxH / CANVAS_H);
    view.left = (view.pxW - CANVAS_W * view.scale) / 2;
    view.top = (view.pxH - CANVAS_H * view.scale) / 2;
    if (api) api.view(view.cssW, view.cssH, view.pxW, view.pxH);
  }

  // The draw list of the last tick, copied out of the module's memory.
  let list = null;
  function readList() {
    const n = api.itemCount(), ln = api.lineCount(), bytes = api.textSize();
    const items = heapF32(api.items(), n * 18).slice();
    const lineData = heapF32(api.lines(), ln * 4);
    const text = new Uint8Array(M.HEAPU8.buffer, api.text(), bytes);
    const decoder = new TextDecoder();
    const lines = [];
    for (let i = 0; i < ln; ++i) {
      const o = lineData[i * 4], len = lineData[i * 4 + 1];
      lines.push({ text: decoder.decode(text.subarray(o, o + len)), x: lineData[i * 4 + 2], baseline: lineData[i * 4 + 3] });
    }
    list = { n, items, lines };
    const a = heapF32(api.changedArea(), 5);
    changed(a[0] === 1 ? null : { x: a[1], y: a[2], w: a[3], h: a[4] });
  }

  // What the next picture must draw again, in canvas pixels: null for all of
  // it, undefined for nothing. Changes that wait for their art add up.
  let pending;
  function changed(area) {
    if (area === null || pending === null) { pending = null; return; }
    if (pending === undefined) { pending = { ...area }; return; }
    const x1 = Math.max(pending.x + pending.w, area.x + area.w), y1 = Math.max(pending.y + pending.h, area.y + area.h);
    pending.x = Math.min(pending.x, area.x);
    pending.y = Math.min(pending.y, area.y);
    pending.w = x1 - pending.x;
    pending.h = y1 - pending.y;
  }

  // SVGs rasterised once per size, tint and greying into ImageBitmaps.
  const art = {
    svgs: new Map(),     // path -> { img, ready, failed }
    bitmaps: new Map(),  // key -> { bitmap, bytes }, least recently used first
    bytes: 0,
    failed: new Set(),
  };

  function svgOf(path) {
    let s = art.svgs.get(path);
    if (s) return s;
    s = { img: null, ready: false, failed: false };
    art.svgs.set(path, s);
    try {
      let text = M.FS.readFile('/assets/' + path, { encoding: 'utf8' });
      // Stretched to the size it is shown at, as the desktop draws it.
      text = text.replace(/<svg\b/, '<svg preserveAspectRatio="none"');
      const vb = /viewBox="\s*[-\d.]+[\s,]+[-\d.]+[\s,]+([\d.]+)[\s,]+([\d.]+)/.exec(text);
      if (vb && !/<svg[^>]*\swidth=/.test(text)) text = text.replace(/<svg\b/, `<svg width="${vb[1]}" height="${vb[2]}"`);
      const img = new Image();
      img.src = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
      s.img = img;
      img.decode().then(() => { s.ready = true; }, () => {
        s.failed = true;
        console.warn('cannot draw image ' + path);
      });
    } catch (e) {
      s.failed = true;
      console.warn('cannot read image ' + path + ': ' + e);
    }
    return s;
  }

  function requestOf(items, o) {
    const w = Math.min(MAX_SIDE, Math.max(1, Math.round(items[o + 7] * view.scale)));
    const h = Math.min(MAX_SIDE, Math.max(1, Math.round(items[o + 8] * view.scale)));
    const byte = (v) => Math.round(Math.max(0, Math.min(1, v)) * 255);
    const r = byte(items[o + 10]), g = byte(items[o + 11]), b = byte(items[o + 12]);
    const grey = (items[o + 2] & 4) !== 0;
    const path = stringAt(items[o + 14]);
    return { path, w, h, r, g, b, grey, key: path + '|' + w + 'x' + h + '|' + ((r << 16) | (g << 8) | b) + (grey ? 'g' : '') };
  }

  // A large picture is rasterised a band of rows at a time, over as many
  // frames as it takes, so that no frame waits for a whole floor. A canvas
  // only records what is drawn and rasterises it when its bitmap is taken:
  // each band is drawn on a canvas of its own, taken at once (rasterised in
  // this frame), and laid into the picture's canvas at its rows.
  const BAND_ROWS = 256;
  const bands = new Map();  // key -> { canvas, g, band, next }
  function rasterise(q, svg, until) {
    let b = bands.get(q.key);
    if (!b) {
      const canvas = new OffscreenCanvas(q.w, q.h);
      b = { canvas, g: canvas.getContext('2d'), band: null, next: 0 };
      if (q.h > BAND_ROWS) b.band = new OffscreenCanvas(q.w, BAND_ROWS).getContext('2d');
      bands.set(q.key, b);
    }
    const g = b.g;
    if (!b.band) {
      g.drawImage(svg.img, 0, 0, q.w, q.h);
      b.next = q.h;
    }
    while (b.next < q.h) {
      b.band.clearRect(0, 0, q.w, BAND_ROWS);
      b.band.drawImage(svg.img, 0, -b.next, q.w, q.h);
      const part = b.band.canvas.transferToImageBitmap();
      g.drawImage(part, 0, b.next);
      part.close();
      b.next += BAND_ROWS;
      if (performance.now() >= until) break;
    }
    if (b.next < q.h) return false;
    bands.delete(q.key);
    const c = b.canvas;
    if (q.grey || q.r !== 255 || q.g !== 255 || q.b !== 255) {
      // The desktop's multiply, on the same bytes.
      const d = g.getImageData(0, 0, q.w, q.h);
      const px = d.data;
      for (let i = 0; i < px.length; i += 4) {
        if (!px[i + 3]) continue;
        let pr = px[i], pg = px[i + 1], pb = px[i + 2];
        if (q.grey) pr = pg = pb = (77 * pr + 151 * pg + 28 * pb) >> 8;
        px[i] = (pr * q.r / 255) | 0;
        px[i + 1] = (pg * q.g / 255) | 0;
        px[i + 2] = (pb * q.b / 255) | 0;
      }
      g.putImageData(d, 0, 0);
    }
    const bitmap = c.transferToImageBitmap();
    const bytes = q.w * q.h * 4;
    art.bitmaps.set(q.key, { bitmap, bytes });
    art.bytes += bytes;
    // The newest always stays: it is about to be drawn.
    for (const [k, e] of art.bitmaps) {
      if (art.bytes <= ART_BUDGET || k === q.key) break;
      e.bitmap.close();
      art.bytes -= e.bytes;
      art.bitmaps.delete(k);
    }
    stats.artBytes = art.bytes;
    stats.artEntries = art.bitmaps.size;
    return true;
  }

  function shows(items, o, x0 = 0, y0 = 0, x1 = view.pxW, y1 = view.pxH) {
    const cx = view.left + items[o + 3] * view.scale, cy = view.top + items[o + 4] * view.scale;
    const pw = items[o + 5] * view.scale, ph = items[o + 6] * view.scale;
    const reach = Math.hypot(pw, ph) / 2;  // covers any rotation
    if (cx + reach < x0 || cx - reach > x1 || cy + reach < y0 || cy - reach > y1) return false;
    return items[o + 13] > FAINTEST && pw >= SMALLEST && ph >= SMALLEST;
  }

  // Rasterises the art the list needs and lacks, for about WARM_MS; true once
  // none is missing (or still decoding).
  function warm() {
    const t0 = performance.now();
    let ready = true, drew = false;
    const items = list.items;
    for (let i = 0; i < list.n; ++i) {
      const o = i * 18;
      if (items[o] !== KIND_IMAGE || !shows(items, o)) continue;
      const q = requestOf(items, o);
      if (art.bitmaps.has(q.key) || art.failed.has(q.key)) continue;
      const svg = svgOf(q.path);
      if (svg.failed) { art.failed.add(q.key); continue; }
      if (!svg.ready) { ready = false; continue; }
      if (drew && performance.now() - t0 >= WARM_MS) return false;
      drew = true;
      try {
        const t = performance.now();
        const done = rasterise(q, svg, t0 + WARM_MS);
        const ms = performance.now() - t;
        if (ms > stats.slowestArt.ms) stats.slowestArt = { path: q.path, w: q.w, h: q.h, ms };
        if (!done) return false;
      } catch (e) {
        bands.delete(q.key);
        art.failed.add(q.key);
        console.warn('cannot draw image ' + q.path + ': ' + e);
      }
    }
    return ready;
  }

  function colour(items, o) {
    const c = (v) => Math.round(Math.max(0, Math.min(1, v)) * 255);
    return `rgba(${c(items[o + 10])},${c(items[o + 11])},${c(items[o + 12])},${Math.max(0, Math.min(1, items[o + 13]))})`;
  }

  function drawImage(items, o) {
    const q = requestOf(items, o);
    const e = art.bitmaps.get(q.key);
    if (!e) return;
    // Used now: to the back of the eviction order.
    art.bitmaps.delete(q.key);
    art.bitmaps.set(q.key, e);
    const bmp = e.bitmap, sw = bmp.width, sh = bmp.height;
    const cx = view.left + items[o + 3] * view.scale, cy = view.top + items[o + 4] * view.scale;
    const w = items[o + 5] * view.scale, h = items[o + 6] * view.scale;
    const flags = items[o + 2], rot = items[o + 9];
    ctx.globalAlpha = Math.max(0, Math.min(1, items[o + 13]));
    if (!(flags & 3) && rot === 0 && Math.abs(w - sw) < 0.5 && Math.abs(h - sh) < 0.5) {
      // Whole pixels keep the picture as sharp as it was drawn.
      ctx.drawImage(bmp, Math.round(cx - sw / 2), Math.round(cy - sh / 2));
    } else {
      ctx.save();
      ctx.translate(cx, cy);
      if (rot !== 0) ctx.rotate(-rot * Math.PI / 180);
      ctx.scale((flags & 1 ? -1 : 1) * w / sw, (flags & 2 ? -1 : 1) * h / sh);
      ctx.drawImage(bmp, -sw / 2, -sh / 2);
      ctx.restore();
    }
    ctx.globalAlpha = 1;
  }

  function drawShape(items, o) {
    const cx = view.left + items[o + 3] * view.scale, cy = view.top + items[o + 4] * view.scale;
    const w = items[o + 5] * view.scale, h = items[o + 6] * view.scale;
    ctx.save();
    ctx.translate(cx, cy);
    if (items[o + 9] !== 0) ctx.rotate(-items[o + 9] * Math.PI / 180);
    ctx.fillStyle = colour(items, o);
    ctx.beginPath();
    if (items[o] === KIND_ELLIPSE) ctx.ellipse(0, 0, w / 2, h / 2, 0, 0, 2 * Math.PI);
    else ctx.rect(-w / 2, -h / 2, w, h);
    ctx.fill();
    ctx.restore();
  }

  function drawText(items, o) {
    const px = items[o + 15] * view.scale;
    if (px < 1 || px > 8192 || items[o + 13] <= FAINTEST) return;
    ctx.font = `${px}px ${FONT}`;
    ctx.fillStyle = colour(items, o);
    const first = items[o + 16], count = items[o + 17];
    for (let k = 0; k < count; ++k) {
      const l = list.lines[first + k];
      ctx.fillText(l.text, view.left + l.x * view.scale, view.top + l.baseline * view.scale);
    }
  }

  // The notices: a strip across the top of the picture, as on the desktop.
  const notices = { lines: [], since: 0, count: 0 };
  function noticesShown() { return notices.lines.length > 0 && performance.now() - notices.since < NOTICE_MS; }
  function readNotices() {
    const n = api.noticeCount();
    if (n === notices.count) return false;
    notices.count = n;
    notices.lines = [];
    for (let i = 0; i < n; ++i) for (const part of api.notice(i).split('; ')) notices.lines.push(part);
    notices.since = performance.now();
    return true;
  }
  function drawNotices() {
    const SIZE = 22, MARGIN = 12, WIDTH = CANVAS_W - 2 * MARGIN, LINE = SIZE * 1.4;
    ctx.save();
    ctx.translate(view.left, view.top);
    ctx.scale(view.scale, view.scale);
    ctx.fillStyle = 'rgba(26,5,5,0.85)';
    ctx.fillRect(0, 0, CANVAS_W, 2 * MARGIN + LINE * notices.lines.length);
    ctx.fillStyle = 'rgb(255,217,102)';
    let y = MARGIN + SIZE;
    for (const line of notices.lines) {
      ctx.font = `${SIZE}px ${FONT}`;
      const wide = ctx.measureText(line).width;
      if (wide > WIDTH) ctx.font = `${SIZE * WIDTH / wide}px ${FONT}`;
      ctx.fillText(line, MARGIN, y);
      y += LINE;
    }
    ctx.restore();
  }

  // The whole picture, or only the whole pixels round `area` (canvas
  // pixels), where everything that reaches them is drawn again clipped to
  // them: they come out as a whole drawing has them.
  function draw(area) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    let x0 = 0, y0 = 0, x1 = view.pxW, y1 = view.pxH;
    ctx.save();
    if (area) {
      x0 = Math.max(0, Math.floor(view.left + area.x * view.scale) - 1);
      y0 = Math.max(0, Math.floor(view.top + area.y * view.scale) - 1);
      x1 = Math.min(view.pxW, Math.ceil(view.left + (area.x + area.w) * view.scale) + 1);
      y1 = Math.min(view.pxH, Math.ceil(view.top + (area.y + area.h) * view.scale) + 1);
      ctx.beginPath();
      ctx.rect(x0, y0, x1 - x0, y1 - y0);
      ctx.clip();
    } else {
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, view.pxW, view.pxH);
    }
    ctx.beginPath();
    ctx.rect(view.left, view.top, CANVAS_W * view.scale, CANVAS_H * view.scale);
    ctx.clip();
    ctx.fillStyle = BACKDROP;
    ctx.fillRect(view.left, view.top, CANVAS_W * view.scale, CANVAS_H * view.scale);
    const items = list.items;
    for (let i = 0; i < list.n; ++i) {
      const o = i * 18;
      if (items[o] === KIND_TEXT) { drawText(items, o); continue; }
      if (!shows(items, o, x0, y0, x1, y1)) continue;
      if (items[o] === KIND_IMAGE) drawImage(items, o);
      else drawShape(items, o);
    }
    if (noticesShown()) drawNotices();
    ctx.restore();
    ++stats.pictures;
  }

  // ------------------------------------------------------------------------
  // Sound: one WebAudio voice per sounding source, clips from our synthesiser
  // at the context's rate, a few per frame; the desktop's soft limit on the
  // master bus. The context starts at the first touch, as browsers require.

  const sound = { ctx: null, master: null, buffers: new Map(), renders: new Map(), queue: [], voices: new Map() };
  const LIMIT_RANGE = 4;

  function startSound() {
    if (sound.ctx) {
      if (sound.ctx.state === 'suspended' && !document.hidden) sound.ctx.resume();
      return;
    }
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    sound.ctx = new AC();
    // The shaper reads -1 .. 1: the mix is scaled into it, and the curve
    // answers the limit of LIMIT_RANGE times that.
    const pre = sound.ctx.createGain();
    pre.gain.value = 1 / LIMIT_RANGE;
    const shaper = sound.ctx.createWaveShaper();
    shaper.curve = heapF32(api.limiterCurve(4097, LIMIT_RANGE), 4097).slice();
    pre.connect(shaper).connect(sound.ctx.destination);
    sound.master = pre;
    for (let i = 0; i < api.clipCount(); ++i) sound.queue.push(api.clipName(i));
    if (sound.ctx.state === 'suspended') sound.ctx.resume();
  }

  // A clip is rendered a piece at a time, within SOUND_MS of a frame: a tune
  // takes some 50 ms whole, too long for one. One needed now (a voice waits
  // for it, and starts at the place the world holds when it is there) goes
  // before those rendered ahead. Short ones finish in the frame that asks.
  const SOUND_MS = 4, CLIP_PIECE = 4096;
  let soundUntil = 0, soundFrame = -1;
  function soundTimeLeft() {
    if (soundFrame !== stats.frames) { soundFrame = stats.frames; soundUntil = performance.now() + SOUND_MS; }
    return performance.now() < soundUntil;
  }

  // The clip's buffer; null for one that cannot be rendered, undefined while
  // it is not whole yet.
  function clipBuffer(name, more = soundTimeLeft, piece = CLIP_PIECE) {
    const b = sound.buffers.get(name);
    if (b !== undefined) return b;
    if (!sound.renders.has(name)) {
      const handle = api.clipBegin(name, sound.ctx.sampleRate);
      if (handle < 0) {
        console.warn(api.lastError());
        sound.buffers.set(name, null);
        return null;
      }
      sound.renders.set(name, handle);
    }
    return renderSome(name, more, piece);
  }

  // At least one piece, then more while the frame's time for sound lasts.
  function renderSome(name, more = soundTimeLeft, piece = CLIP_PIECE) {
    const handle = sound.renders.get(name);
    do {
      const r = api.clipStep(handle, piece);
      if (r === 0) continue;
      sound.renders.delete(name);
      if (r < 0) { sound.buffers.set(name, null); return null; }
      const n = api.clipSampleCount();
      const b = sound.ctx.createBuffer(1, Math.max(1, n), sound.ctx.sampleRate);
      b.copyToChannel(heapF32(api.clipSamples(), n), 0);
      sound.buffers.set(name, b);
      return b;
    } while (more());
    return undefined;
  }

  // Clips no voice waits for yet are rendered only in what a frame leaves of
  // its first AHEAD_MS, in small pieces, so that a busy frame of play is not
  // made longer by them: the clips begun first, then the next ahead of its
  // first use. (A voice that waits renders its clip in syncSound.)
  const AHEAD_MS = 2, AHEAD_PIECE = 1024;
  function renderAhead(frameStart) {
    const more = () => performance.now() < frameStart + AHEAD_MS && soundTimeLeft();
    for (const name of sound.renders.keys()) {
      if (!more()) return;
      renderSome(name, more, AHEAD_PIECE);
    }
    while (sound.queue.length && more()) {
      const name = sound.queue[0];
      if (sound.buffers.has(name)) { sound.queue.shift(); continue; }
      clipBuffer(name, more, AHEAD_PIECE);
    }
  }

  function startNode(v, buffer, at) {
    const node = sound.ctx.createBufferSource();
    node.buffer = buffer;
    node.loop = v.loop;
    node.connect(v.gain);
    const offset = v.loop ? at % buffer.duration : at;
    if (!v.loop && offset >= buffer.duration) return null;
    node.start(0, offset);
    return node;
  }

  function syncSound() {
    if (!sound.ctx) return;
    const n = api.voiceCount();
    const data = heapF64(api.voices(), n * 7);
    const seen = new Set();
    for (let i = 0; i < n; ++i) {
      const o = i * 7, id = data[o], clip = stringAt(data[o + 1]), plays = data[o + 2];
      const volume = data[o + 3], position = data[o + 4], loop = data[o + 5] === 1, paused = data[o + 6] === 1;
      seen.add(id);
      let v = sound.voices.get(id);
      if (v && (v.plays !== plays || v.clip !== clip)) {
        if (v.node) v.node.stop();
        v.gain.disconnect();
        v = null;
      }
      if (!v) {
        const gain = sound.ctx.createGain();
        gain.connect(sound.master);
        v = { clip, plays, gain, node: null, started: false, loop };
        sound.voices.set(id, v);
      }
      v.gain.gain.value = volume;
      v.loop = loop;
      if (v.node) v.node.loop = loop;
      if (paused) {
        // Held where the world holds it; resumed from there.
        if (v.node) { v.node.stop(); v.node = null; }
        v.started = false;
        continue;
      }
      if (!v.started) {
        const buffer = clipBuffer(clip);
        if (!buffer) continue;
        v.node = startNode(v, buffer, position);
        v.started = true;
      }
    }
    for (const [id, v] of sound.voices) {
      if (seen.has(id)) continue;
      if (v.node) v.node.stop();
      v.gain.disconnect();
      sound.voices.delete(id);
    }
  }

  // ------------------------------------------------------------------------
  // Touch, mouse and keys: one pointer, the first finger down.

  let pointerId = null;
  function cssPoint(e) {
    const r = page.canvas.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  }
  function onDown(e) {
    startSound();
    if (pointerId !== null || !e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
    pointerId = e.pointerId;
    page.canvas.setPointerCapture(e.pointerId);
    const [x, y] = cssPoint(e);
    api.pointer(0, x, y);
    e.preventDefault();
  }
  function onMove(e) {
    if (e.pointerId !== pointerId) return;
    const [x, y] = cssPoint(e);
    api.pointer(1, x, y);
  }
  function onUp(e) {
    if (e.pointerId !== pointerId) return;
    const [x, y] = cssPoint(e);
    api.pointer(e.type === 'pointercancel' ? 3 : 2, x, y);
    pointerId = null;
  }

  // ------------------------------------------------------------------------
  // The loop: a tick each frame but while the art of a new picture is
  // prepared; a picture only when the list changed.

  let running = false, warming = false, dirty = true, last = 0;
  let noticesWereShown = false, soundStart = 0;

  function frame(ts) {
    if (!running) return;
    const start = performance.now();
    const dt = last ? Math.min(0.1, (ts - last) / 1000) : 1 / 60;
    last = ts;
    let flags = 1;
    const tickStart = performance.now();
    if (!warming) {
      flags = api.tick(dt);
      ++stats.ticks;
      if (flags & 4) return fail(api.lastError());
      if (flags & 2) { readList(); dirty = true; }
      soundStart = performance.now();
      syncSound();
    }
    if (readNotices()) { dirty = true; changed(null); }
    const shown = noticesShown();
    if (shown !== noticesWereShown) { noticesWereShown = shown; dirty = true; changed(null); }
    // The sound's share (a clip rendered for a voice) apart from the tick's.
    const soundMs = soundStart ? performance.now() - soundStart : 0;
    const tickMs = performance.now() - tickStart - soundMs;
    soundStart = 0;
    let warmedNow = false;
    if (dirty) {
      warmedNow = warming;
      warming = !warm();
      if (!warming) {
        draw(pending);
        pending = undefined;
        dirty = false;
        if (stats.firstPictureMs < 0) {
          stats.firstPictureMs = stats.phases.picture = performance.now();
          console.info('goblin-floor: first picture ' + Math.round(stats.firstPictureMs) + ' ms after the page opened');
          page.loading.hidden = true;
          offline();
        }
      }
    }
    if (sound.ctx) renderAhead(start);
    for (let p; (p = api.logNext());) console.info('goblin-floor: ' + M.UTF8ToString(p));
    stats.scene = api.scene();
    ++stats.frames;
    const ms = performance.now() - start;
    if ((warming || warmedNow) && ms > stats.worstWarmFrameMs) {
      stats.worstWarmFrameMs = ms;
      stats.slowestWarm = { ms, tickMs, soundMs, scene: stats.scene };
    }
    else if (stats.frames > 1) {
      stats.worstFrameMs = Math.max(stats.worstFrameMs, ms);
      // The main thread's work of the last few seconds of play.
      stats.recentFrameMs.push(ms);
      stats.recentTickMs.push(tickMs);
      if (stats.recentFrameMs.length > 300) { stats.recentFrameMs.shift(); stats.recentTickMs.shift(); }
    }
    if (stats.firstPictureMs < 0) setProgress(0.9 + 0.1 * api.loadProgress());
    if (!(flags & 1)) return quit();
    requestAnimationFrame(frame);
  }

  function run() {
    running = true;
    last = 0;
    requestAnimationFrame(frame);
  }

  function stopSound() {
    for (const v of sound.voices.values()) if (v.node) v.node.stop();
    sound.voices.clear();
  }

  // "Salir": the game asked to quit; a page cannot close itself, so it says
  // goodbye and offers to play again.
  function quit() {
    running = false;
    api.save();
    stopSound();
    page.end.hidden = false;
  }

  function fail(message) {
    running = false;
    stopSound();
    page.loading.hidden = true;
    page.failure.hidden = false;
    page.failure.querySelector('p').textContent = message;
    console.error('goblin-floor: ' + message);
  }

  function restart() {
    page.end.hidden = true;
    if (api.start('') !== 0) return fail(api.lastError());
    notices.count = 0;
    layout();
    changed(null);
    dirty = true;
    run();
  }

  // ------------------------------------------------------------------------

  // The service worker caches the whole site for offline play: registered
  // once the first picture is up, so that its downloads do not compete with
  // the page's own.
  function offline() {
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline play unavailable: ' + e));
    }
  }

  async function boot() {
    const phases = stats.phases;
    phases.script = performance.now();
    setProgress(0.02);
    try {
      M = await window.createGoblinFloor({
        gfStore,
        locateFile: (f) => f,
        print: (t) => console.info(t),
        printErr: (t) => console.warn(t),
        setStatus: (s) => {
          const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(s || '');
          if (m) setProgress(0.05 + 0.8 * Number(m[1]) / Number(m[2]));
        },
      });
    } catch (e) {
      return fail('the game could not be loaded: ' + e);
    }
    phases.module = performance.now();
    M.gfStore = gfStore;
    api = bind(M);
    setProgress(0.88);
    try {
      const bytes = M.FS.readFile('/assets/fonts/DejaVuSans-Bold.ttf');
      const face = new FontFace(FONT, bytes);
      await face.load();
      document.fonts.add(face);
    } catch (e) {
      console.warn('texts are not drawn: cannot read the font (' + e + ')');
    }
    phases.font = performance.now();
    const scene = new URLSearchParams(location.search).get('scene') || '';
    if (api.start(scene) !== 0) return fail(api.lastError());
    phases.start = performance.now();
    layout();
    // The first list (and the font's metrics it reads) while the bar shows;
    // the game's first tick waits for its picture, as after a scene change.
    if (api.redraw() & 2) readList();
    warming = true;
    phases.list = performance.now();
    window.addEventListener('resize', () => {
      layout();
      if (api.redraw() & 2) readList();
      changed(null);
      dirty = true;
    });
    page.canvas.addEventListener('pointerdown', onDown);
    page.canvas.addEventListener('pointermove', onMove);
    page.canvas.addEventListener('pointerup', onUp);
    page.canvas.addEventListener('pointercancel', onUp);
    page.canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('keydown', (e) => {
      startSound();
      if (!e.repeat && running) api.key();
    });
    // The progress is committed whenever the page may go: hidden, or left.
    document.addEventListener('visibilitychange', () => {
      if (!api) return;
      if (document.hidden) {
        api.save();
        if (sound.ctx) sound.ctx.suspend();
        if (pointerId !== null) { api.pointer(3, 0, 0); pointerId = null; }
      } else if (sound.ctx) {
        sound.ctx.resume();
      }
    });
    window.addEventListener('pagehide', () => { if (api) api.save(); });
    page.end.querySelector('button').addEventListener('click', restart);
    // The tests press what they see through this, as the runner does.
    window.gf = {
      screen: (name) => [api.screenX(name), api.screenY(name)],
      size: (name) => [api.screenW(name), api.screenH(name)],
      scene: () => api.scene(),
      notices: () => notices.lines.slice(),
      stats,
      sound: () => ({ state: sound.ctx ? sound.ctx.state : 'none', voices: sound.voices.size, clips: sound.buffers.size }),
    };
    run();
  }

  boot();
})();
