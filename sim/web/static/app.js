// The browser side of web remote control: login, keep-alive pings, screen pictures, keys of
// the web keyboard and an SCPI console.
const FRAME_SIZE = 1024 * 600 * 3;
const uuid = "page-" + Math.random().toString(16).slice(2);
let ctrl = null, pic = null, loggedIn = false, ports = null;

function b64(bytes) {
  let s = "";
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s);
}

function send(ws, req) { if (ws && ws.readyState === 1) ws.send(JSON.stringify(Object.assign({ uuid: uuid }, req))); }

function text(ev) { return typeof ev.data === "string" ? ev.data : new TextDecoder().decode(ev.data); }

function openCtrl(user, password) {
  ctrl = new WebSocket("ws://127.0.0.1:" + ports.ctrl_port);
  ctrl.binaryType = "arraybuffer";
  ctrl.onopen = () => send(ctrl, { req_type: "login", user_name: user, password: password });
  ctrl.onclose = (ev) => { document.body.dataset.ctrlClose = String(ev.code); loggedIn = false; };
  ctrl.onmessage = (ev) => {
    const r = JSON.parse(text(ev));
    if (r.reply_type === "login_res") {
      document.getElementById("status").textContent = r.status === "success" ? "logged in" : r.reason;
      document.body.dataset.login = r.status;
      if (r.status === "success") { loggedIn = true; openPic(); }
    } else if (r.reply_type === "pong") {
      document.body.dataset.pongs = String(Number(document.body.dataset.pongs || 0) + 1);
    } else if (r.reply_type === "scpi_ret") {
      document.getElementById("scpi_out").textContent += atob(r.ret_str);
    }
  };
}

function openPic() {
  pic = new WebSocket("ws://127.0.0.1:" + ports.pic_port);
  pic.binaryType = "arraybuffer";
  pic.onopen = () => send(pic, { req_type: "pic" });
  pic.onmessage = (ev) => {
    const raw = new Uint8Array(ev.data);
    const frame = lzo1xDecompress(raw, FRAME_SIZE);
    document.getElementById("pic_raw").textContent = b64(raw);
    document.getElementById("pic_decoded").textContent = b64(frame);
    const ctx = document.getElementById("screen").getContext("2d");
    const img = ctx.createImageData(1024, 600);
    for (let i = 0, o = 0; i < frame.length; i += 3, o += 4) {
      img.data[o] = frame[i + 2]; img.data[o + 1] = frame[i + 1]; img.data[o + 2] = frame[i]; img.data[o + 3] = 255;
    }
    ctx.putImageData(img, 0, 0);
    document.body.dataset.pictures = String(Number(document.body.dataset.pictures || 0) + 1);
    setTimeout(() => { if (loggedIn) send(pic, { req_type: "pic" }); }, 500);
  };
}

function pressKey(k) { send(ctrl, { req_type: "KEY_Press", keyValue: k }); }

fetch("ports.json").then((r) => r.json()).then((p) => {
  ports = p;
  const keys = document.getElementById("keys");
  for (const k of ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-", "OK"]) {
    const b = document.createElement("button");
    b.textContent = k;
    b.id = "key_" + k;
    b.onclick = () => pressKey(k);
    keys.appendChild(b);
  }
  document.getElementById("login").onsubmit = (e) => {
    e.preventDefault();
    openCtrl(document.getElementById("user").value, document.getElementById("password").value);
  };
  document.getElementById("console").onsubmit = (e) => {
    e.preventDefault();
    send(ctrl, { req_type: "scpi_cmd", cmd: document.getElementById("cmd").value });
  };
  setInterval(() => send(ctrl, { req_type: "ping" }), 1000);
  document.body.dataset.ready = "1";
});
