"""Settings stored before the program starts, as an earlier session would have left them: the
per-cell files of file cells ("name:value;" below run/media/mmcblk0p7/run_param_test) and the
bytes of EEPROM cells in the simulated EEPROM image (sim/eeprom.bin). The image has no
directory: the simulated board writes sim-state/eeprom_map.txt ("address size name" per cell)
at every start, so a first start on a fresh root lays the image out (its layout digest and
every cell's default) and tells where each cell lives."""
import os

CELL_DIR = "run/media/mmcblk0p7/run_param_test"
EEPROM = "sim/eeprom.bin"
EEPROM_MAP = "sim-state/eeprom_map.txt"


def write_cell_files(root, cells):
    """cells: {name: value text} (the text between ":" and ";")."""
    d = os.path.join(root, CELL_DIR)
    os.makedirs(d, exist_ok=True)
    for name, text in cells.items():
        with open(os.path.join(d, name), "w") as f:
            f.write("%s:%s;\n" % (name, text))


def eeprom_map(root):
    """{name: (address, size)} from the map of the last start."""
    cells = {}
    with open(os.path.join(root, EEPROM_MAP)) as f:
        for line in f:
            addr, size, name = line.rstrip("\n").split(" ", 2)
            cells[name] = (int(addr), int(size))
    return cells


def set_eeprom_cells(root, values):
    """values: {name: bytes} written at each cell's address (at most the cell's size); the
    program must not be running. KeyError for a cell the map does not know."""
    where = eeprom_map(root)
    path = os.path.join(root, EEPROM)
    with open(path, "rb") as f:
        image = bytearray(f.read())
    for name, data in values.items():
        addr, size = where[name]
        if len(data) > size:
            raise ValueError("%s holds %d bytes" % (name, size))
        image[addr:addr + len(data)] = data
    with open(path, "wb") as f:
        f.write(image)


def laid_out(root):
    """Whether a start has laid out the EEPROM image and its map in root (a copy of the template
    root has): settings can then be stored before the first start of a test."""
    return os.path.isfile(os.path.join(root, EEPROM)) and os.path.isfile(os.path.join(root, EEPROM_MAP))
