<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>USBSerialPort</name>
    <message>
        <source>Device not found</source>
        <translation>未找到设备</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>权限不足</translation>
    </message>
    <message>
        <source>Device is already open</source>
        <translation>设备已打开</translation>
    </message>
    <message>
        <source>Device was disconnected</source>
        <translation>设备已断开连接</translation>
    </message>
    <message>
        <source>Device is not open</source>
        <translation>设备未打开</translation>
    </message>
    <message>
        <source>No port found with VID: 0x%1, PID: 0x%2</source>
        <translation>未找到 VID: 0x%1, PID: 0x%2 的端口</translation>
    </message>
    <message>
        <source>Port is not open</source>
        <translation>端口未打开</translation>
    </message>
    <message>
        <source>Write operation timed out</source>
        <translation>写入操作超时</translation>
    </message>
</context>
<context>
    <name>BTSerialPortComm</name>
    <message>
        <source>Port not found</source>
        <translation>端口未找到</translation>
    </message>
    <message>
        <source>Port is not open</source>
        <translation>端口未打开</translation>
    </message>
    <message>
        <source>Write operation timed out</source>
        <translation>写入操作超时</translation>
    </message>
</context>
</TS>
