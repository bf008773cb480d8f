<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<meta name="report-title" content="Cost Accounts">
<meta name="report-description" content="The tree of cost accounts with budgets, billed amounts and estimated costs.">
<title>{{project_title}} - Cost Accounts</title>
</head>
<body>
<font size="+2"><b>{{project_title}}</b></font><br>
<b>Cost Accounts</b><br>
Data date: {{data_date}} &nbsp; Run: {{run_date}}<p>
{{TABLE:x-cost-account-table=columns[budget, billed, budget-remaining, est-remaining-cost, est-total-cost, est-total-variance]}}
</body>
</html>
