// LZO1X decompression of a whole block into an output of known length.
function lzo1xDecompress(src, outLen) {
  const out = new Uint8Array(outLen);
  let ip = 0, op = 0, t = 0, m = 0;
  const lits = (n) => { out.set(src.subarray(ip, ip + n), op); ip += n; op += n; };
  const copy = (from, n) => { for (let i = 0; i < n; i++) out[op + i] = out[from + i]; op += n; };
  const run = (base) => { while (src[ip] === 0) { t += 255; ip++; } t += base + src[ip++]; };
  // States: 0 read an instruction, 1 after a literal run, 2 a match, 3 literals after a match.
  let state = 0;
  if (src[0] > 17) {
    t = src[ip++] - 17;
    if (t < 4) state = 3; else { lits(t); state = 1; }
  }
  for (;;) {
    if (state === 0) {
      t = src[ip++];
      if (t >= 16) { state = 2; continue; }
      if (t === 0) run(15);
      lits(t + 3);
      state = 1;
    }
    if (state === 1) {
      t = src[ip++];
      if (t >= 16) { state = 2; continue; }
      m = op - (1 + 0x0800) - (t >> 2) - (src[ip++] << 2);
      copy(m, 3);
    } else if (state === 2) {
      if (t >= 64) {
        m = op - 1 - ((t >> 2) & 7) - (src[ip++] << 3);
        t = (t >> 5) - 1;
        copy(m, t + 2);
      } else if (t >= 32) {
        t &= 31;
        if (t === 0) run(31);
        m = op - 1 - ((src[ip] >> 2) + (src[ip + 1] << 6));
        ip += 2;
        copy(m, t + 2);
      } else if (t >= 16) {
        m = op - ((t & 8) << 11);
        t &= 7;
        if (t === 0) run(7);
        m -= (src[ip] >> 2) + (src[ip + 1] << 6);
        ip += 2;
        if (m === op) return out.subarray(0, op);
        m -= 0x4000;
        copy(m, t + 2);
      } else {
        m = op - 1 - (t >> 2) - (src[ip++] << 2);
        copy(m, 2);
      }
    } else if (state === 3) {
      lits(t);
      t = src[ip++];
      state = 2;
      continue;
    }
    // After a match: the low bits of the instruction's last offset byte count trailing literals.
    t = src[ip - 2] & 3;
    if (t === 0) state = 0; else state = 3;
  }
}
