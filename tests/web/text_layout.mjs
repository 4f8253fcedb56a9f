// Compares two frames of the same text drawn over the same background by different glyph
// rasterizers (the page's stb_truetype, the headless engine's FreeType): the glyphs may differ
// by a pixel or two, the layout may not. Ink is what differs from the background frame.
//  - Each line of text (a band of rows holding ink in either frame) has ink in both frames,
//    with bounding boxes within `slack` pixels of each other on every side.
//  - Every ink pixel of either frame has a pixel of its colour within `slack` + 1 pixels in the
//    other (a stroke a pixel longer moves the end of its shadow too): the same characters in
//    the same cells and colours.
//  - Outside the lines' boxes (widened by `slack`) the frames are equal pixel for pixel.
// Frames are { width, height, rgba }. Returns what differs, one line each; empty when alike.
export function compareTextLayout(expected, actual, background, slack = 2) {
  const { width, height } = expected;
  const pixel = (image, i) => (image.rgba[i * 4] << 16) | (image.rgba[i * 4 + 1] << 8) | image.rgba[i * 4 + 2];
  const inked = (image) => {
    const ink = new Uint8Array(width * height);
    for (let i = 0; i < ink.length; i++) ink[i] = pixel(image, i) !== pixel(background, i) ? 1 : 0;
    return ink;
  };
  const inkE = inked(expected), inkA = inked(actual);
  const rowHasInk = (ink, y) => ink.subarray(y * width, (y + 1) * width).includes(1);
  const box = (ink, top, bottom) => {
    let left = width, right = -1, up = height, down = -1;
    for (let y = top; y <= bottom; y++) {
      for (let x = 0; x < width; x++) {
        if (!ink[y * width + x]) continue;
        left = Math.min(left, x), right = Math.max(right, x), up = Math.min(up, y), down = Math.max(down, y);
      }
    }
    return right < 0 ? null : { left, top: up, right, bottom: down };
  };
  const show = (b) => b ? `(${b.left}, ${b.top})–(${b.right}, ${b.bottom})` : "no ink";
  const problems = [];

  // The lines, and the area they cover in the expected frame.
  const area = new Uint8Array(width * height);
  let lines = 0;
  for (let y = 0; y < height; y++) {
    if (!rowHasInk(inkE, y) && !rowHasInk(inkA, y)) continue;
    let bottom = y;
    while (bottom + 1 < height && (rowHasInk(inkE, bottom + 1) || rowHasInk(inkA, bottom + 1))) bottom++;
    lines++;
    const e = box(inkE, y, bottom), a = box(inkA, y, bottom);
    if (!e || !a || Math.abs(e.left - a.left) > slack || Math.abs(e.right - a.right) > slack ||
        Math.abs(e.top - a.top) > slack || Math.abs(e.bottom - a.bottom) > slack) {
      problems.push(`line ${lines} (rows ${y}–${bottom}): ink ${show(a)}, the headless engine's ${show(e)}`);
    }
    for (const b of [e, a]) {
      if (!b) continue;
      for (let yy = Math.max(0, b.top - slack); yy <= Math.min(height - 1, b.bottom + slack); yy++) {
        area.fill(1, yy * width + Math.max(0, b.left - slack), yy * width + Math.min(width - 1, b.right + slack) + 1);
      }
    }
    y = bottom;
  }
  if (lines === 0) problems.push("no text in either frame");

  // Ink without ink of its colour near it in the other frame.
  const unmatched = (ink, image, other) => {
    let count = 0, first = -1;
    for (let i = 0; i < ink.length; i++) {
      if (!ink[i]) continue;
      const x = i % width, y = (i / width) | 0, colour = pixel(image, i), reach = slack + 1;
      let found = false;
      for (let yy = Math.max(0, y - reach); yy <= Math.min(height - 1, y + reach) && !found; yy++) {
        for (let xx = Math.max(0, x - reach); xx <= Math.min(width - 1, x + reach) && !found; xx++) {
          found = pixel(other, yy * width + xx) === colour;
        }
      }
      if (!found && count++ === 0) first = i;
    }
    return count ? `${count}, the first at (${first % width}, ${(first / width) | 0})` : "";
  };
  const lonelyA = unmatched(inkA, actual, expected), lonelyE = unmatched(inkE, expected, actual);
  if (lonelyA) problems.push(`ink pixels with no pixel of their colour near them in the headless frame: ${lonelyA}`);
  if (lonelyE) problems.push(`ink pixels of the headless frame with none of their colour near them: ${lonelyE}`);

  // Outside the text, nothing may differ.
  let outside = 0, first = -1;
  for (let i = 0; i < area.length; i++) {
    if (!area[i] && pixel(actual, i) !== pixel(expected, i) && outside++ === 0) first = i;
  }
  if (outside) problems.push(`${outside} pixels outside the text differ, the first at (${first % width}, ${(first / width) | 0})`);
  return problems;
}
