#pragma once
// Writes a microcontroller's firmware through its ROM serial bootloader: BOOT0 high and a
// pulse on nRST enter the bootloader, the whole flash is erased and the image is written in
// 256-byte blocks from the start of flash, then the part is reset into its application.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One flashing target; paths are instrument paths.
struct mcu_info {
    std::string mcuUartName;
    int mcuBoot0Pin = -1;
    int mcuNrstPin = -1;
    std::string mcuFilePath;
};

inline constexpr std::uint32_t kMcuFlashBase = 0x08000000;
inline constexpr std::uint16_t kMcuBlockSize = 256;
// Block lengths on the wire and the image length are 16-bit counts.
inline constexpr std::uint32_t kMcuMaxImage = 65535;

class mcuUpdate {
  public:
    // Targets from the defaults, then (upgrade program) from "/update/config.ini".
    mcuUpdate();

    // One whole attempt with the descriptor and pins already set. The image is read and
    // checked before the part is touched, so a missing or unusable image never leaves the part
    // erased.
    bool updateMcuBin(const std::string& filename);

    bool setPinOut();
    bool unsetPinOut();
    bool configSerialPort();
    bool ISP_Synch();
    bool ISP_Wait_Ack();
    // Get: the commands the bootloader offers (kept for the erase).
    bool ISP_GetCommands();
    // Erases the whole flash: with Erase (0x43) when the bootloader offers it, else with
    // Extended Erase (0x44), which parts without Erase have instead.
    bool ISP_EraseNPages();
    bool offers(std::uint8_t command) const;
    // At most 256 bytes at address.
    bool ISP_WriteBytes(std::uint32_t address, const std::uint8_t* pWriteData, std::uint16_t writeLength);
    // Writes the image in full blocks; data must hold the image rounded up to whole blocks.
    bool send_data(const std::uint8_t* data, std::uint16_t total_size);
    // Reads the file into buf (of at least the file's length) and stores its length.
    bool getBinfile(const std::string& filename, std::uint8_t* buf, std::uint32_t& size);
    static std::uint8_t ISP_GetCheckSum(const std::uint8_t* pdata, std::uint32_t length);

    void setSerialPort(int prot, const std::string& name);
    void setPinNumber(int boot0, int PinNumber);
    // The part's name in progress reports ("key panel", "power board").
    void setTargetName(const std::string& name) { target_name_ = name; }
    bool checkPramIsOk() const;

    const mcu_info& keyMcuInfo() const { return keyMcuInfo_; }
    const mcu_info& probeMcuInfo() const { return probeMcuInfo_; }

    // Reads an image that can be flashed (1..65535 bytes) and pads it with 0xFF to whole
    // blocks; false, with the reason logged, for any other file.
    static bool load_image(const std::string& filename, std::vector<std::uint8_t>& image,
                           std::uint32_t& length);

  private:
    bool write_byte(std::uint8_t b);
    void pace_data_byte();
    // Up to n bytes, each read waiting at most the line's 0.1 s; the count read.
    size_t read_bytes(std::uint8_t* buf, size_t n);
    bool erase_extended();

    int serialPort = -1;
    int boot0PinNumber = -1;
    int nrstPinNumber = -1;
    std::string serialPortName;
    mcu_info keyMcuInfo_;
    mcu_info probeMcuInfo_;
    std::uint32_t paced_us_ = 0;
    std::vector<std::uint8_t> commands_; // as the last Get listed them
    std::string target_name_;            // in progress reports
};

// Copies size bytes from pointer to array.
void copyPointerToArray(const std::uint8_t* pointer, std::uint8_t* array, std::size_t size);
