#!/usr/bin/env python3
"""Writes the help files of the language packages (assets/language/LNG_xx/helpfile.xml).

    /usr/bin/python3 tools/help_gen/make_helpfiles.py      # rewrites both files

The help window reads them (ui/10_3_inch/help): inside the document element "help_root" every
element whose name does not contain "stage" is a catalogue entry named "<Label>:key_<KEY>" (or
just "<Label>"), the key being what a window's help button asks for. An entry's page is made of
its "stage_*" blocks:
  - stage_text_second (level 0) and stage_text_third (level 2) texts; a page shows the blocks of
    its first block's level, so a chapter's own texts are level 2 and the pages below it level 0;
  - stage_form_first tables of two or three columns (level value 1: level 0);
  - stage_img_first pictures on a line of their own (level value 1: level 0), drawn by
    tools/picture_gen into picture_suc/help.
Every text ends in six spaces, the trailer the page drops. A text that follows a table or a
picture starts with a line break: the page starts it one line higher.
Labels are XML names (no spaces), each prefix declared as a namespace on the document element
so that namespace-aware readers (python's xml.etree) read the files too.
"""
import os
import sys
from xml.sax.saxutils import escape

PIC = "/run/media/mmcblk0p7/oscillograph/picture_suc/help/"
TRAILER = " " * 6


def T(en, zh):
    return ("text", en, zh)


def C(en, zh):
    return ("chapter", en, zh)


def TAB(*rows):
    """Rows of (first column, explanation) pairs, each cell as (en, zh)."""
    return ("table", rows)


def IMG(name, offset=40):
    return ("image", name, offset)


class E:
    def __init__(self, en, zh, key, blocks, children=()):
        self.en, self.zh, self.key, self.blocks, self.children = en, zh, key, blocks, list(children)


def trig(en, zh, key, what_en, what_zh, rows=(), pic=None):
    blocks = [T(f"{en.replace('-', ' ')} trigger\n{what_en}", f"{zh}触发\n{what_zh}")]
    if pic:
        blocks.append(IMG(pic))
    if rows:
        blocks.append(TAB(*rows))
    return E(en, zh + "触发", key, blocks)


def bus_trig(en, zh, key, proto):
    return trig(en, zh, key,
                f"Triggers on a {proto} frame that matches the chosen condition: start, address, identifier, data or error.",
                f"在满足所选条件的 {proto} 帧上触发：起始、地址、标识符、数据或错误。",
                ((("Source", "信源"), ("The channels that carry the bus lines.", "承载总线信号的通道。")),
                 (("Condition", "条件"), ("The part of the frame that fires the trigger.", "触发所依据的帧内容。"))))


def decode(en, zh, key, proto):
    return E(en, zh + "解码", key, [
        T(f"{en.replace('-', ' ')} decoding\nShows the {proto} frames of the chosen channels as a bus row under the waveform and lists them in the event table.",
          f"{zh}解码\n将所选通道上的 {proto} 帧显示为波形下方的总线行，并在事件表中列出。"),
        TAB((("Threshold", "阈值"), ("The level that separates 0 from 1 on each line.", "区分各信号线 0 与 1 的电平。")),
            (("Format", "格式"), ("Hexadecimal, decimal, binary or ASCII.", "十六进制、十进制、二进制或 ASCII。")),
            (("Event table", "事件表"), ("Lists every frame with its time; it can be saved.", "列出每一帧及其时间，可保存。"))),
    ])


CATALOG = [
    E("Introduction", "简介", None, [
        T("Oscillograph help\nThis manual explains the windows of the instrument. Choose a chapter on the left; a help button (?) in the title of a window opens the page of that window.",
          "示波器帮助\n本手册介绍仪器的各个窗口。在左侧选择章节；窗口标题栏中的帮助按钮（?）会打开该窗口对应的页面。"),
        IMG("sine"),
        TAB((("Touch", "触摸"), ("Tap to choose, drag to scroll the lists and this page.", "点按进行选择，拖动可滚动列表和本页。")),
            (("Knobs", "旋钮"), ("Turn to change the value of the focused field.", "旋转以改变当前焦点字段的数值。")),
            (("Keys", "按键"), ("Open the windows of the front panel's functions.", "打开前面板各功能的窗口。"))),
        T("\nThe catalogue keeps the entry you read last: the help application opens it again.",
          "\n目录会记住上次阅读的条目：帮助应用会再次打开它。"),
    ]),
    E("Channel", "通道", "CHANNEL", [
        T("Channel settings\nEach analog channel has its own scale, offset, coupling, probe ratio, bandwidth limit and label.",
          "通道设置\n每个模拟通道都有各自的档位、偏移、耦合方式、探头比例、带宽限制和标签。"),
        TAB((("Coupling", "耦合"), ("DC passes everything, AC blocks the DC part, GND shows the zero line.", "直流耦合通过全部信号，交流耦合隔离直流分量，接地显示零线。")),
            (("Probe", "探头"), ("The ratio of the probe, so that the readings show the signal's own volts.", "探头衰减比，使读数显示信号本身的电压。")),
            (("Bandwidth", "带宽"), ("Limits the bandwidth to 20 MHz to quieten noisy signals.", "将带宽限制为 20 MHz，以减少噪声。")),
            (("Invert", "反相"), ("Shows the channel upside down.", "将通道波形上下翻转显示。"))),
    ]),
    E("Horizontal", "水平", "HORIZON", [
        T("Horizontal settings\nThe time base sets the time per division and the position of the trigger point on the screen. The XY mode plots one channel against another.",
          "水平设置\n时基设置每格时间以及触发点在屏幕上的位置。XY 模式将一个通道相对另一个通道绘制。"),
        IMG("sine"),
        TAB((("Time base", "时基"), ("Seconds per division, turned with the horizontal knob.", "每格秒数，用水平旋钮调节。")),
            (("Position", "位置"), ("Moves the trigger point along the record.", "沿记录移动触发点。")),
            (("Zoom", "缩放"), ("Shows a part of the record magnified in a second window.", "在第二个窗口中放大显示记录的一部分。"))),
    ]),
    E("Acquire", "采集", "ACQUIRE", [
        T("Acquisition\nChooses how samples are taken and kept: normal, peak detect, average or high resolution, the memory depth and the interpolation.",
          "采集\n选择采样方式：普通、峰值检测、平均或高分辨率，以及存储深度和插值方式。"),
        TAB((("Normal", "普通"), ("One sample per interval.", "每个间隔取一个采样点。")),
            (("Peak", "峰值"), ("Keeps the minimum and maximum of each interval.", "保留每个间隔的最小值和最大值。")),
            (("Average", "平均"), ("Averages several acquisitions to lower the noise.", "对多次采集求平均以降低噪声。")),
            (("Depth", "深度"), ("The number of points in one record.", "一条记录中的点数。"))),
    ]),
    E("Trigger", "触发", None, [
        C("Trigger\nThe trigger decides which part of the signal is shown: an acquisition is kept when the trigger condition is met. Choose a trigger type below.",
          "触发\n触发决定显示信号的哪一部分：满足触发条件时保留本次采集。请在下方选择触发类型。"),
    ], [
        trig("Edge", "边沿", "EDGE", "Fires when the source crosses the trigger level on a rising, falling or either edge.",
             "当信源以上升沿、下降沿或任意边沿穿过触发电平时触发。",
             ((("Slope", "斜率"), ("Rising, falling or both.", "上升、下降或双沿。")),
              (("Level", "电平"), ("The voltage the edge must cross.", "边沿必须穿过的电压。"))), "edge"),
        trig("Pulse", "脉宽", "PULSE", "Fires on a pulse whose width is shorter, longer, or within the limits you set.",
             "当脉冲宽度小于、大于或处于所设范围内时触发。", (), "pulse"),
        trig("Video", "视频", "VIDEO", "Fires on the lines or fields of a video signal.", "在视频信号的行或场上触发。"),
        trig("Slope", "斜率", "SLOPE", "Fires when an edge takes a time between two levels that meets the condition.",
             "当边沿在两个电平之间经历的时间满足条件时触发。"),
        trig("Runt", "欠幅", "RUNT", "Fires on a pulse that crosses one threshold but not the other.", "当脉冲穿过一个阈值但未穿过另一个阈值时触发。"),
        trig("Window", "窗口", "WINDOW_TR", "Fires when the signal enters or leaves the window between two levels.", "当信号进入或离开两个电平之间的窗口时触发。"),
        trig("Delay", "延迟", "DELAY", "Fires when the time between an edge of one source and an edge of another meets the condition.",
             "当一个信源的边沿与另一个信源的边沿之间的时间满足条件时触发。"),
        trig("Timeout", "超时", "TIMEOUT", "Fires when the signal stays high, low or unchanged longer than the set time.", "当信号保持高、低或不变的时间超过设定值时触发。"),
        trig("Duration", "持续时间", "DURATION", "Fires when a pattern of the channels lasts for a time that meets the condition.", "当通道组合码型的持续时间满足条件时触发。"),
        trig("Setup-Hold", "建立保持", "SETUP_HOLD", "Fires when data changes too close to the clock edge.", "当数据变化距离时钟边沿过近时触发。"),
        trig("Nth-Edge", "第N边沿", "NTH_EDGE", "Fires on the Nth edge after an idle time.", "在空闲时间之后的第 N 个边沿上触发。"),
        trig("Pattern", "码型", "PATTERN", "Fires when the channels show the chosen combination of highs and lows.", "当各通道呈现所选的高低组合时触发。"),
        trig("Extremum", "极值", "EXTREMUM", "Fires on a new maximum or minimum of the signal.", "在信号出现新的最大值或最小值时触发。"),
        bus_trig("UART", "UART", "UART_TR", "UART"),
        bus_trig("I2C", "I2C", "I2C_TR", "I2C"),
        bus_trig("SPI", "SPI", "SPI_TR", "SPI"),
        bus_trig("CAN", "CAN", "CAN_TR", "CAN"),
        bus_trig("CAN-FD", "CAN-FD", "CAN_FD_TR", "CAN FD"),
        bus_trig("LIN", "LIN", "LIN_TR", "LIN"),
        bus_trig("FlexRay", "FlexRay", "FLEXRAY_TR", "FlexRay"),
        bus_trig("I2S", "I2S", "I2S_TR", "I2S"),
        bus_trig("MIL-STD-1553B", "MIL-STD-1553B", "1553B_TR", "MIL-STD-1553B"),
        bus_trig("Manchester", "曼彻斯特", "MANCHESTER_TR", "Manchester"),
        bus_trig("SENT", "SENT", "SENT_TR", "SENT"),
        bus_trig("ARINC429", "ARINC429", "ARINC429_TR", "ARINC 429"),
        E("Zone", "区域触发", "REGION_TR", [
            T("Zone trigger\nDraw up to two zones on the screen: an acquisition is kept only when the waveform passes through, or avoids, each zone.",
              "区域触发\n在屏幕上绘制最多两个区域：只有当波形穿过或避开每个区域时才保留本次采集。"),
        ]),
    ]),
    E("Display", "显示", "DISPLAY", [
        T("Display\nSets the waveform style (vectors or dots), the persistence, the grid, the brightness of waveforms and grid and the transparency of the windows.",
          "显示\n设置波形样式（矢量或点）、余辉、网格、波形与网格亮度以及窗口透明度。"),
    ]),
    E("Cursors", "光标", "CURSORS", [
        T("Cursors\nTwo cursor lines measure time and voltage differences by hand. Drag a cursor or turn the knob to move the selected one.",
          "光标\n两条光标线用于手动测量时间差和电压差。拖动光标或旋转旋钮移动所选光标。"),
        IMG("cursors"),
        TAB((("dX", "dX"), ("The time between the two cursors.", "两条光标之间的时间。")),
            (("1/dX", "1/dX"), ("The frequency of that period.", "该周期对应的频率。")),
            (("dY", "dY"), ("The voltage between the two cursors.", "两条光标之间的电压。"))),
    ]),
    E("Measure", "测量", "MEASURE", [
        C("Measurements\nAdds automatic measurements of the channels' waveforms, shows their statistics and the counter, voltmeter and histogram tools.",
          "测量\n添加对通道波形的自动测量，显示其统计信息以及计数器、电压表和直方图工具。"),
    ], [
        E("Counter", "频率计", "COUNTER", [
            T("Frequency counter\nCounts the frequency or period of a channel with hardware precision, independent of the time base.",
              "频率计\n以硬件精度测量通道的频率或周期，与时基无关。"),
        ]),
        E("Voltmeter", "电压表", "VOLTMETER", [
            T("Digital voltmeter\nShows the DC, AC RMS or DC+AC RMS voltage of a channel with three or four digits.",
              "数字电压表\n以三位或四位数字显示通道的直流、交流有效值或直流加交流有效值电压。"),
        ]),
        E("Histogram", "直方图", "HISTOGRAM", [
            T("Histogram\nCounts how often each level or time occurs inside a zone of the screen and shows the statistics of the counts.",
              "直方图\n统计屏幕某区域内每个电平或时间出现的次数，并显示统计结果。"),
        ]),
    ]),
    E("Math", "数学", "MATH", [
        C("Math channels\nA math channel computes a new waveform from the channels: sum, difference, product, ratio, an expression, a filter or a spectrum.",
          "数学通道\n数学通道由各通道计算出新的波形：和、差、积、比、表达式、滤波或频谱。"),
    ], [
        E("Advanced", "高级运算", "ADVANCE", [
            T("Advanced math\nType an expression of channels, numbers and functions such as sin, log, diff and intg.",
              "高级运算\n输入由通道、数字以及 sin、log、diff、intg 等函数组成的表达式。"),
        ]),
        E("Filter", "滤波", "FILTER", [
            T("Filters\nLow-pass, high-pass, band-pass and band-stop filters with an adjustable cut-off frequency.",
              "滤波\n可调截止频率的低通、高通、带通和带阻滤波器。"),
        ]),
        E("FFT", "FFT", "FFT", [
            T("Spectrum (FFT)\nShows the frequency content of a channel. Choose the window, the span and the vertical unit.",
              "频谱（FFT）\n显示通道的频率成分。可选择窗函数、频率跨度和垂直单位。"),
            IMG("spectrum"),
            TAB((("Window", "窗函数"), ("Rectangle, Hanning, Hamming, Blackman or flat top.", "矩形、汉宁、汉明、布莱克曼或平顶窗。")),
                (("Unit", "单位"), ("dBV, dBm or linear volts.", "dBV、dBm 或线性伏特。"))),
        ]),
    ]),
    E("Reference", "参考波形", "REF", [
        T("Reference waveforms\nSaves a waveform as a reference, shows it beside the live ones and loads references from files.",
          "参考波形\n将波形保存为参考波形，与实时波形一起显示，并可从文件加载参考波形。"),
    ]),
    E("Digital", "数字通道", None, [
        C("Digital channels\nThe sixteen digital inputs show logic signals beside the analog channels.",
          "数字通道\n十六路数字输入可在模拟通道旁显示逻辑信号。"),
    ], [
        E("Basic", "基本", "BASIC", [T("Basic page\nTurns the digital channels on and off and sets their height on the screen.", "基本页\n打开或关闭数字通道，并设置其在屏幕上的高度。")]),
        E("Group", "分组", "GROUP", [T("Group page\nGathers channels into groups that move and switch together.", "分组页\n将通道组合成可一起移动和开关的组。")]),
        E("Threshold", "阈值", "THRESHOLD", [T("Threshold page\nSets the logic threshold of each bank of eight channels.", "阈值页\n设置每组八个通道的逻辑阈值。")]),
        E("Bus", "总线", "BUS", [T("Bus page\nShows channels as a parallel bus with its value in each clock period.", "总线页\n将通道显示为并行总线，并显示每个时钟周期的数值。")]),
        E("Label", "标签", "LABEL", [T("Label page\nGives each digital channel a name of your choice.", "标签页\n为每个数字通道指定自定义名称。")]),
    ]),
    E("Decode", "协议解码", None, [
        C("Protocol decoding\nDecodes serial buses from the analog or digital channels. Choose a protocol below.",
          "协议解码\n对模拟或数字通道上的串行总线进行解码。请在下方选择协议。"),
    ], [
        decode("RS232", "RS232", "RS232_DE", "RS232 / UART"),
        decode("I2C", "I2C", "I2C_DE", "I2C"),
        decode("SPI", "SPI", "SPI_DE", "SPI"),
        decode("CAN", "CAN", "CAN_DE", "CAN"),
        decode("CAN-FD", "CAN-FD", "CAN_FD_DE", "CAN FD"),
        decode("LIN", "LIN", "LIN_DE", "LIN"),
        decode("FlexRay", "FlexRay", "FLEXRAY_DE", "FlexRay"),
        decode("I2S", "I2S", "I2S_DE", "I2S"),
        decode("MIL-STD-1553B", "MIL-STD-1553B", "1553B_DE", "MIL-STD-1553B"),
        decode("Manchester", "曼彻斯特", "MANCHESTER_DE", "Manchester"),
        decode("SENT", "SENT", "SENT_DE", "SENT"),
        decode("ARINC429", "ARINC429", "ARINC429_DE", "ARINC 429"),
    ]),
    E("Search", "搜索", "SEARCH", [
        T("Search\nFinds the events of a record that meet a condition (edges, pulses, bus frames) and marks them on the screen.",
          "搜索\n在记录中查找满足条件的事件（边沿、脉冲、总线帧）并在屏幕上标记。"),
        IMG("bus"),
    ]),
    E("Navigation", "导航", "NAVIGATION", [
        T("Navigation\nSteps through the record by time, by search events or by the marks you set.", "导航\n按时间、搜索事件或所设标记在记录中逐步浏览。"),
    ]),
    E("Record", "波形录制", "RECODE", [
        T("Waveform recording\nRecords up to many thousands of frames and plays them back frame by frame.", "波形录制\n录制多达数千帧波形并逐帧回放。"),
    ]),
    E("Pass-Fail", "通过测试", "PASS", [
        T("Pass/fail test\nCompares each waveform with a mask built around a reference and counts the passed and failed frames.",
          "通过/失败测试\n将每个波形与围绕参考波形建立的模板进行比较，并统计通过和失败的帧数。"),
    ]),
    E("Generator", "信号源", "AWG", [
        T("Signal generator\nThe built-in generator outputs sine, square, ramp, pulse, noise, DC and arbitrary waves, with modulation and sweep.",
          "信号发生器\n内置信号源可输出正弦、方波、锯齿、脉冲、噪声、直流和任意波形，并支持调制和扫频。"),
        TAB((("Frequency", "频率"), ("The frequency of the wave.", "波形的频率。")),
            (("Amplitude", "幅度"), ("Peak to peak, into the chosen load.", "在所选负载上的峰峰值。")),
            (("Offset", "偏移"), ("The DC level added to the wave.", "叠加在波形上的直流电平。"))),
    ]),
    E("Bode", "波特图", "BODE", [
        T("Bode plot\nSweeps the generator's frequency and plots the gain and phase of a circuit from its input and output channels.",
          "波特图\n扫描信号源频率，并根据电路输入和输出通道绘制增益和相位曲线。"),
    ]),
    E("Power-Analysis", "电源分析", "POWERANALYSIS", [
        T("Power analysis\nMeasures power quality, switching loss, safe operating area, ripple and modulation of power supplies.",
          "电源分析\n测量电源的电能质量、开关损耗、安全工作区、纹波和调制。"),
    ]),
    E("Storage", "存储", "STORAGE", [
        C("Storage\nSaves and loads screenshots, waveforms, settings and references in the internal storage or on a USB disk.",
          "存储\n在内部存储器或 U 盘中保存和加载屏幕截图、波形、设置和参考波形。"),
    ], [
        E("Upgrade", "升级", "UPDATA", [
            T("Software upgrade\nPut the upgrade package on a USB disk, insert it and confirm: the instrument restarts with the new software.",
              "软件升级\n将升级包放到 U 盘中，插入并确认：仪器将以新软件重新启动。"),
        ]),
    ]),
    E("Utility", "辅助功能", "UTLITY", [
        C("Utility\nLanguage, sound, network, calibration, date and time and the other settings of the instrument.",
          "辅助功能\n语言、声音、网络、校准、日期时间以及仪器的其他设置。"),
    ], [
        E("Date-Time", "日期时间", "TIMESET", [T("Date and time\nSets the clock shown in the status bar and stamped into saved files.", "日期时间\n设置状态栏显示并写入保存文件的时钟。")]),
        E("Default-Setup", "默认设置", "FUNCTION", [T("Default setup\nPuts every setting back to its factory value.", "默认设置\n将所有设置恢复为出厂值。")]),
        E("Keyboard", "键盘", "PARA_SET", [
            T("Entering values\nType a value on the keyboard and choose its unit; the value is taken when you press Enter.",
              "输入数值\n在键盘上输入数值并选择单位；按回车键后生效。"),
        ]),
        E("Applications", "应用", "APP", [T("Applications\nArrange the applications of the toolbar and open them from the launcher.", "应用\n整理工具栏中的应用，并从启动器中打开它们。")]),
    ]),
]


def entry_name(e, lang):
    label = e.en if lang == "en" else e.zh
    return f"{label}:key_{e.key}" if e.key else label


def prefixes(entries, lang, out):
    for e in entries:
        if e.key:
            out.setdefault(e.en if lang == "en" else e.zh, None)
        prefixes(e.children, lang, out)
    return out


def text_elem(tag, text, ind):
    return f"{ind}<{tag}>{escape(text)}{TRAILER}</{tag}>\n"


def table_xml(rows, lang, ind):
    i = 0 if lang == "en" else 1
    s = f"{ind}<stage_form_first>\n"
    s += f'{ind}  <stage_form_second row="0" col="0" level="0">\n'
    s += f"{ind}    <stage_form_num>{len(rows)}</stage_form_num>\n"
    s += f"{ind}    <stage_form_col>2</stage_form_col>\n"
    s += f"{ind}    <stage_form_level>1</stage_form_level>\n"
    s += f"{ind}  </stage_form_second>\n"
    for r, (a, b) in enumerate(rows, 1):
        s += f'{ind}  <stage_form_second row="{r}">\n'
        s += f"{ind}    <stageparam>{escape(a[i])}</stageparam>\n"
        s += f"{ind}    <stagexplain>{escape(b[i])}</stagexplain>\n"
        s += f"{ind}  </stage_form_second>\n"
    return s + f"{ind}</stage_form_first>\n"


def image_xml(name, offset, ind):
    s = f"{ind}<stage_img_first>\n"
    s += f'{ind}  <stage_img_second index="0">\n{ind}    <stage_img_num>1</stage_img_num>\n{ind}  </stage_img_second>\n'
    s += f'{ind}  <stage_img_second index="1" art="1" newline="1" offset="1" level="1">\n'
    s += f"{ind}    <stage_img_src>{PIC}{name}.png</stage_img_src>\n"
    s += f"{ind}    <stage_img_art>left</stage_img_art>\n"
    s += f"{ind}    <stage_img_line>1</stage_img_line>\n"
    s += f"{ind}    <stage_img_offset>{offset}</stage_img_offset>\n"
    s += f"{ind}    <stage_img_level>1</stage_img_level>\n"
    s += f"{ind}  </stage_img_second>\n"
    return s + f"{ind}</stage_img_first>\n"


def entry_xml(e, lang, depth):
    ind = "  " * (depth + 1)
    name = entry_name(e, lang)
    s = f"{ind}<{name}>\n"
    inner = ind + "  "
    for b in e.blocks:
        if b[0] in ("text", "chapter"):
            tag = "stage_text_second" if b[0] == "text" else "stage_text_third"
            s += text_elem(tag, b[1] if lang == "en" else b[2], inner)
        elif b[0] == "table":
            s += table_xml(b[1], lang, inner)
        elif b[0] == "image":
            s += image_xml(b[1], b[2], inner)
    for c in e.children:
        s += entry_xml(c, lang, depth + 1)
    return s + f"{ind}</{name}>\n"


def document(lang):
    ns = "".join(f'\n    xmlns:{p}="help:{p}"' for p in prefixes(CATALOG, lang, {}))
    s = '<?xml version="1.0" encoding="UTF-8"?>\n'
    s += f"<help_root{ns}>\n"
    for e in CATALOG:
        s += entry_xml(e, lang, 0)
    return s + "</help_root>\n"


def main():
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for folder, lang in (("LNG_00", "en"), ("LNG_01", "zh")):
        path = os.path.join(top, "assets", "language", folder, "helpfile.xml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(document(lang))
        print("wrote", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
