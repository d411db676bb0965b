/*
 * Formats USB records as brace-delimited text for logs and splits an endpoint address into its
 * number and its direction bit.
 */
#include "app/brimlet/usb_records.h"

namespace zelvo {

namespace {

constexpr int kEndpointNumberMask = 0x0F;
constexpr int kEndpointDirectionMask = 0x80;

// Joins each item's own toString text with commas inside brackets; an empty list gives "[]".
template <class T> std::string listText(const std::vector<T>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ", ";
        out += items[i].toString();
    }
    return out + "]";
}

} // namespace

std::string UsbDevice::toString() const {
    return "{identifier: " + identifier + ", vendorId: " + std::to_string(vendorId) +
           ", productId: " + std::to_string(productId) +
           ", configurationCount: " + std::to_string(configurationCount) + "}";
}

UsbEndpoint UsbEndpoint::fromAddress(uint8_t address) {
    // Example: address 0x81 gives endpoint number 1 and direction 0x80 (in). Bits 4 to 6 fall
    // under neither mask, so address() rebuilds the address without them.
    return {address & kEndpointNumberMask, address & kEndpointDirectionMask};
}

std::string UsbEndpoint::toString() const {
    // The direction prints as a decimal number: 128 for in and 0 for out.
    return "{endpointNumber: " + std::to_string(endpointNumber) +
           ", direction: " + std::to_string(direction) + "}";
}

std::string UsbInterface::toString() const {
    return "{id: " + std::to_string(id) + ", alternateSetting: " + std::to_string(alternateSetting) +
           ", endpoints: " + listText(endpoints) + "}";
}

std::string UsbConfiguration::toString() const {
    return "{id: " + std::to_string(id) + ", index: " + std::to_string(index) +
           ", interfaces: " + listText(interfaces) + "}";
}

} // namespace zelvo
