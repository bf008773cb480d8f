<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<meta name="report-title" content="CPM Checker Results">
<meta name="report-description" content="The limits and results of the last CPM check, followed by the explanations recorded for its findings.">
<title>{{project_title}} - CPM Checker Results</title>
</head>
<body>
<font size="+2"><b>{{project_title}}</b></font><br>
<b>CPM Checker Results</b><br>
Data date: {{data_date}} &nbsp; Run: {{run_date}}<p>
Overall result: {{cpm_checker_result}} ({{cpm_checker_run_date}})<p>
{{TABLE:x-cpm-checker-table=}}
</body>
</html>
