// The browser side of web remote control: login, keep-alive pings, screen pictures, keys of
// the web keyboard and an SCPI console. The services are reached on the host the page came from.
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

function service(port) { return "ws://" + location.hostname + ":" + port; }

function showStatus(msg, error) {
  const s = document.getElementById("status");
  s.textContent = msg;
  s.className = error ? "error" : "";
}

function logIn(user, password) {
  const req = { req_type: "login", user_name: user, password: password };
  document.body.dataset.login = "pending";
  if (ctrl && ctrl.readyState === 1) { send(ctrl, req); return; }
  ctrl = new WebSocket(service(ports.ctrl_port));
  ctrl.binaryType = "arraybuffer";
  ctrl.onopen = () => send(ctrl, req);
  ctrl.onclose = (ev) => {
    document.body.dataset.ctrlClose = String(ev.code);
    if (loggedIn) showStatus("connection closed", true);
    loggedIn = false;
  };
  ctrl.onerror = () => showStatus("the instrument cannot be reached", true);
  ctrl.onmessage = (ev) => {
    const r = JSON.parse(text(ev));
    if (r.reply_type === "login_res") {
      const ok = r.status === "success";
      showStatus(ok ? "logged in" : "login failed: " + r.reason, !ok);
      document.body.dataset.login = r.status;
      document.body.dataset.failures = String(Number(document.body.dataset.failures || 0) + (ok ? 0 : 1));
      document.getElementById("default_notice").hidden = !(ok && r.password_default);
      if (ok && !loggedIn) { loggedIn = true; openPic(); }
    } else if (r.reply_type === "pong") {
      document.body.dataset.pongs = String(Number(document.body.dataset.pongs || 0) + 1);
    } else if (r.reply_type === "scpi_ret") {
      document.getElementById("scpi_out").textContent += atob(r.ret_str);
    } else if (r.reply_type === "web_control_password_config") {
      const ok = r.status === "success";
      document.getElementById("change_status").textContent = ok ? "password set" : "the password could not be stored";
      if (ok) document.getElementById("default_notice").hidden = true;
    }
  };
}

// The picture service answers every request with one picture: the next is asked for as soon
// as one has been drawn, so the screen follows as fast as the link and the browser allow and
// no more than one picture is ever on its way.
function openPic() {
  pic = new WebSocket(service(ports.pic_port));
  pic.binaryType = "arraybuffer";
  pic.onopen = () => send(pic, { req_type: "pic" });
  pic.onmessage = (ev) => {
    const raw = new Uint8Array(ev.data);
    const frame = lzo1xDecompress(raw, FRAME_SIZE);
    // The first picture as received and as decoded, for a look at the page's own decoding.
    if (!document.getElementById("pic_raw").textContent) {
      document.getElementById("pic_raw").textContent = b64(raw);
      document.getElementById("pic_decoded").textContent = b64(frame);
    }
    const ctx = document.getElementById("screen").getContext("2d");
    const img = ctx.createImageData(1024, 600);
    for (let i = 0, o = 0; i < frame.length; i += 3, o += 4) {
      img.data[o] = frame[i + 2]; img.data[o + 1] = frame[i + 1]; img.data[o + 2] = frame[i]; img.data[o + 3] = 255;
    }
    ctx.putImageData(img, 0, 0);
    document.body.dataset.pictures = String(Number(document.body.dataset.pictures || 0) + 1);
    // Pings and key presses get their turn before the next picture is asked for.
    setTimeout(() => { if (loggedIn) send(pic, { req_type: "pic" }); }, 0);
  };
  pic.onclose = () => { if (loggedIn) setTimeout(openPic, 1000); };
}

function pressKey(k) { send(ctrl, { req_type: "KEY_Press", keyValue: k }); }

fetch("ports.json").then((r) => r.json()).then((p) => {
  ports = p;
  const keys = document.getElementById("keys");
  // The instrument's value keypads commit with their "Enter" key, its hex keypads with "Ok":
  // OK presses both, and only the keypad on screen has the one that is its own.
  for (const [label, values] of [["0", ["0"]], ["1", ["1"]], ["2", ["2"]], ["3", ["3"]], ["4", ["4"]], ["5", ["5"]],
                                 ["6", ["6"]], ["7", ["7"]], ["8", ["8"]], ["9", ["9"]], [".", ["."]], ["-", ["-"]],
                                 ["OK", ["Enter", "Ok"]]]) {
    const b = document.createElement("button");
    b.textContent = label;
    b.id = "key_" + label;
    b.onclick = () => values.forEach(pressKey);
    keys.appendChild(b);
  }
  document.getElementById("login").onsubmit = (e) => {
    e.preventDefault();
    logIn(document.getElementById("user").value, document.getElementById("password").value);
  };
  document.getElementById("change").onsubmit = (e) => {
    e.preventDefault();
    send(ctrl, { req_type: "web_control_password_config", password: document.getElementById("new_password").value });
  };
  document.getElementById("console").onsubmit = (e) => {
    e.preventDefault();
    send(ctrl, { req_type: "scpi_cmd", cmd: document.getElementById("cmd").value });
  };
  let lastPing = 0;
  setInterval(() => {
    const now = performance.now();
    if (lastPing && ctrl && ctrl.readyState === 1)
      document.body.dataset.pingGapMax = String(Math.max(Number(document.body.dataset.pingGapMax || 0), Math.round(now - lastPing)));
    lastPing = now;
    send(ctrl, { req_type: "ping" });
  }, 1000);
  document.body.dataset.ready = "1";
});
