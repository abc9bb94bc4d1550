// The main dialog's share of the device protocol: the download's command
// exchange and the image download, which report through the dialog.
#include "MainDialog.h"

#include "DownloadPlan.h"
#include "UsbPipe.h"
#include "resource.h"

int CMFCApplication1Dlg::SendCommand(CommandFrame& frame, ReplyFrame& reply)
{
    SealCommand(frame);
    if (UsbWritePipe(PIPE_INTERRUPT_OUT, frame.data(), kCommandFrameSize, kCommandWriteTimeoutMs) !=
        kCommandFrameSize) {
        ShowMessage(IDS_CONNECT_FAILED);
        return -1;
    }
    reply.fill(0);
    return static_cast<int>(UsbReadPipe(PIPE_INTERRUPT_IN, reply.data(), kReplyFrameSize, kCommandReplyTimeoutMs));
}

int CMFCApplication1Dlg::DownloadImage(CommandCode command, const uint8_t* image, int length, int progressTotal)
{
    // An image whose page count does not fit the frames is refused before
    // anything reaches the tool.
    if (command != CMD_FINISH && !ImageFits(length))
        return -1;
    const int pages = command == CMD_FINISH ? 0 : PageCount(length);

    CommandFrame frame = StartFrame(command, static_cast<uint16_t>(pages));
    ReplyFrame reply{};
    const int started = SendCommand(frame, reply);
    if (started == -1)
        return -1;
    if (command == CMD_FINISH)
        return 1;

    DataFrame data;
    int sent = 0;
    for (int index = 0; index < pages; ++index) {
        const int pageLength = PageLength(length, index);
        frame = PageHeaderFrame(static_cast<uint16_t>(pageLength), static_cast<uint16_t>(index));
        if (SendCommand(frame, reply) == -1)
            return -1;

        FillDataFrame(data, image + static_cast<size_t>(index) * kPageSize, static_cast<size_t>(pageLength));
        // Neither the data write's count nor the acknowledgement is checked:
        // the tool's answer to a page is not part of the protocol's contract.
        UsbWritePipe(PIPE_BULK_OUT, data.data(), kDataFrameSize, kDataWriteTimeoutMs);
        UsbReadPipe(PIPE_INTERRUPT_IN, reply.data(), kReplyFrameSize, kDataAckTimeoutMs);

        sent += static_cast<int>(kPageSize);
        if (const auto position = ProgressPosition(sent, progressTotal))
            m_progressBar.SetPos(*position);
    }
    return sent;
}
