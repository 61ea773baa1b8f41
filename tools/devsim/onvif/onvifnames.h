/*
 * Constants for matching and writing XML names: a namespace URI is an identifier compared
 * character by character, so a changed letter or slash names a different namespace.
 */
#pragma once

// Namespace URIs of the SOAP messages devsim's ONVIF side reads and writes.
namespace onvifns {

// SOAP 1.2 and 1.1 differ in their envelope namespace, which is how a reader can tell the two
// apart.
constexpr char kSoap12[] = "http://www.w3.org/2003/05/soap-envelope";
constexpr char kSoap11[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char kWsse[] = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
constexpr char kWsu[] = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
constexpr char kDevice[] = "http://www.onvif.org/ver10/device/wsdl";
constexpr char kMedia[] = "http://www.onvif.org/ver10/media/wsdl";
// PTZ and imaging are ver20, device, media and events ver10; the version is part of the name.
constexpr char kPtz[] = "http://www.onvif.org/ver20/ptz/wsdl";
constexpr char kEvents[] = "http://www.onvif.org/ver10/events/wsdl";
constexpr char kImaging[] = "http://www.onvif.org/ver20/imaging/wsdl";
constexpr char kSchema[] = "http://www.onvif.org/ver10/schema";
constexpr char kError[] = "http://www.onvif.org/ver10/error";
constexpr char kNotification[] = "http://docs.oasis-open.org/wsn/b-2";
constexpr char kTopicSet[] = "http://docs.oasis-open.org/wsn/t-1";
constexpr char kTopics[] = "http://www.onvif.org/ver10/topics";
constexpr char kAddressing[] = "http://www.w3.org/2005/08/addressing";
constexpr char kXmlSchema[] = "http://www.w3.org/2001/XMLSchema";

} // namespace onvifns
